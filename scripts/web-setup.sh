#!/usr/bin/env bash
# Installs what the browser build and its tests need beyond scripts/setup.sh: Debian's emscripten,
# Chromium for the browser tests, and what building the libraries from Debian's source packages
# takes (dpkg-dev unpacks them, tcl makes SQLite's amalgamation), brotli and gzip for the
# page's compressed copies, fontTools to cut the page's font down. Adds a deb-src entry for the
# machine's own Debian mirrors when none is there. Idempotent: prints nothing when all is in place.
set -euo pipefail

packages=(emscripten chromium tcl dpkg-dev python3 python3-fonttools googletest brotli gzip)

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# node and npm may come from elsewhere than Debian (a newer node ships its own npm): any will do.
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)

# Source packages come from the same mirrors and suites the machine installs from.
src_list=/etc/apt/sources.list.d/ricochet-web-src.sources
need_update=0
if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | $sudo tee "$src_list" >/dev/null
  else
    grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' | $sudo tee "${src_list%.sources}.list" >/dev/null
  fi
  need_update=1
fi

if [ ${#missing[@]} -gt 0 ] || [ $need_update -eq 1 ]; then
  $sudo apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
