#!/usr/bin/env bash
# Builds the soak under AddressSanitizer and UndefinedBehaviorSanitizer (clang) in build-soak/
# and runs it for GAME_SECONDS of game time (default 3600). Not part of CI.
# Usage: bench/soak.sh [GAME_SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake -S . -B build-soak -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRICOCHET_SANITIZE=ON -DRICOCHET_TESTS=OFF \
  -DRICOCHET_BENCH=ON >/dev/null
cmake --build build-soak -j "$jobs" --target soak
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ./build-soak/bench/soak "${1:-3600}"
