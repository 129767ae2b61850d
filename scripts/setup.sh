#!/usr/bin/env bash
# Installs the Debian packages Ricochet builds and tests with. Idempotent: when every package is
# already there it prints nothing and touches nothing.
#
# When another install holds apt's or dpkg's lock, it waits for it, up to
# RICOCHET_APT_WAIT seconds (default 600), trying again every RICOCHET_APT_RETRY seconds
# (default 5), and then gives up saying so.
#
# `setup.sh --chart` also installs what scripts/levels-chart.sh draws with (matplotlib); nothing
# else needs it, so the builds and CI go without.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libbullet-dev libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libepoxy-dev libglm-dev
  nlohmann-json3-dev libsqlite3-dev libstb-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev
  xvfb xauth xdotool sox
)
if [ "${1:-}" = "--chart" ]; then packages+=(python3-matplotlib); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
wait_limit=${RICOCHET_APT_WAIT:-600}
retry_every=${RICOCHET_APT_RETRY:-5}

# Runs one apt-get command; while it fails because another process holds the lock, waits and
# runs it again, until the time limit.
apt_get() {
  local started=$SECONDS said="" err
  err=$(mktemp)
  while true; do
    if $sudo apt-get "$@" 2>"$err"; then
      rm -f "$err"
      return 0
    fi
    if ! grep -qiE "could not get lock|unable to acquire the dpkg frontend lock|unable to lock" "$err"; then
      cat "$err" >&2
      rm -f "$err"
      return 1
    fi
    if [ $((SECONDS - started)) -ge "$wait_limit" ]; then
      cat "$err" >&2
      rm -f "$err"
      echo "setup: another package install still holds the lock after ${wait_limit} s; try again when it is done" >&2
      return 1
    fi
    [ -z "$said" ] && echo "setup: another package install holds the lock; waiting for it (up to ${wait_limit} s)" >&2
    said=1
    sleep "$retry_every"
  done
}

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
