#!/usr/bin/env bash
# The game in a browser: installs what it needs from Debian (scripts/web-setup.sh), builds the
# web libraries once into a cache outside the clone (scripts/web-libs.sh), builds the game into
# build-web/ and serves it on 127.0.0.1.
#   scripts/web.sh              build and serve (prints the address; Ctrl-C stops)
#   scripts/web.sh --no-serve   build only (CI)
#   scripts/web.sh --port N     serve on port N (default 8080)
#   scripts/web.sh --unit-tests also build the GoogleTest suites with em++ (build-web-tests/) and
#                               run them under node
set -euo pipefail
cd "$(dirname "$0")/.."

serve=1
port=8080
unit=0
while [ $# -gt 0 ]; do
  case "$1" in
    --no-serve) serve=0 ;;
    --port) port="$2"; shift ;;
    --unit-tests) unit=1 ;;
    -h|--help) sed -n '2,10p' "$0"; exit 0 ;;
    *) echo "web.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

bash scripts/setup.sh
bash scripts/web-setup.sh
prefix=$(bash scripts/web-libs.sh | tail -n1)

cache="${RICOCHET_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/ricochet-web}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
export EM_CACHE="${EM_CACHE:-$cache/emcache}"
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 6 ] && jobs=6

emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DRICOCHET_WEB_PREFIX="$prefix" \
  -DRICOCHET_TESTS=OFF -DRICOCHET_BENCH=OFF >/dev/null
cmake --build build-web -j "$jobs"

out=build-web/app
for f in index.html ricochet.js ricochet.wasm ricochet.data sw.js manifest.webmanifest; do
  [ -f "$out/$f" ] || { echo "web.sh: $out/$f was not built" >&2; exit 1; }
done
sizes() { stat -c %s "$@" | awk '{ s += $1 } END { print s }'; }
echo "built: $out (wasm $(stat -c %s "$out/ricochet.wasm") bytes, js $(stat -c %s "$out/ricochet.js"), data $(stat -c %s "$out/ricochet.data"); as Brotli $(sizes "$out"/ricochet.{wasm,js,data}.br) bytes in all)"

if [ $unit -eq 1 ]; then
  emcmake cmake -S . -B build-web-tests -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O1 -DNDEBUG" \
    -DRICOCHET_WEB_PREFIX="$prefix" -DRICOCHET_TESTS=ON -DRICOCHET_BENCH=OFF >/dev/null
  cmake --build build-web-tests -j "$jobs" --target ricochet_tests
  ctest --test-dir build-web-tests --output-on-failure
fi

if [ $serve -eq 1 ]; then
  exec python3 scripts/web-serve.py "$out" --port "$port"
fi
