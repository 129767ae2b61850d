#!/usr/bin/env bash
# Builds the fuzz targets (clang, AddressSanitizer and UndefinedBehaviorSanitizer) and runs each
# for SECONDS (default 60) on a seed corpus made from the levels, the test fixtures and the docs.
# Exits non-zero when a target finds a crash; the input that crashed is left in
# BUILD/fuzz-crashes/. Usage: tests/fuzz/run.sh [SECONDS] [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-60}
build=${2:-build-fuzz}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

cmake -S . -B "$build" -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRICOCHET_SANITIZE=ON -DRICOCHET_FUZZ=ON \
  -DRICOCHET_WERROR=ON -DRICOCHET_TESTS=OFF -DRICOCHET_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs"

corpus="$build/fuzz-corpus"
crashes="$build/fuzz-crashes"
mkdir -p "$corpus/level_loader" "$corpus/input_script" "$corpus/store" "$corpus/replay" "$crashes"

# A scene with every file it names (templates, the scene it extends), transitively, each after a
# "#file PATH" line: the level loader target's input format.
bundle() {
  local scene=$1 root=$2 seen=" " queue next rel
  cat "$scene"
  queue=$(grep -o '"[A-Za-z0-9_/.-]*\.json"' "$scene" | tr -d '"' || true)
  while [ -n "$queue" ]; do
    next=""
    for rel in $queue; do
      case "$seen" in *" $rel "*) continue ;; esac
      seen="$seen$rel "
      [ -f "$root/$rel" ] || continue
      printf '\n#file %s\n' "$rel"
      cat "$root/$rel"
      next="$next $(grep -o '"[A-Za-z0-9_/.-]*\.json"' "$root/$rel" | tr -d '"' || true)"
    done
    queue=$next
  done
}
n=0
for root in levels tests/fixtures; do
  while IFS= read -r f; do
    grep -q '"entities"\|"extends"' "$f" || continue
    n=$((n + 1))
    bundle "$f" "$root" >"$corpus/level_loader/seed-$n.json"
  done < <(find "$root" -name '*.json' | sort)
done

find docs tests/fixtures -name '*.jsonl' -exec cp {} "$corpus/input_script/" \;
printf '%s\n' '{"t":0.5,"down":[540,900]}' '{"t":0.6,"move":[600,900]}' '{"t":0.7,"up":true}' \
  '{"t":0.8,"key":"w"}' >"$corpus/input_script/seed-all-kinds.jsonl"

# Stores as the game leaves them: a new one, and one after a level was played.
rm -f "$corpus/store/"*.sqlite
"$build/app/ricochet" --headless --store "$corpus/store/new.sqlite" --frames 1 --trace /dev/null
"$build/app/ricochet" --headless --store "$corpus/store/played.sqlite" --scene 1 --seconds 30 \
  --autoplay --trace /dev/null
rm -f "$corpus/store/"*.jsonl

# Replays as the game writes them: an attempt played by the bot, and one played from a script.
"$build/app/ricochet" --headless --scene 1 --seconds 20 --autoplay --trace /dev/null \
  --record "$corpus/replay/autoplay.replay"
"$build/app/ricochet" --headless --scene 1 --seconds 3 --input docs/examples/tap.jsonl \
  --trace /dev/null --record "$corpus/replay/tap.replay"

export ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=()
for target in level_loader input_script store replay; do
  echo "== fuzzing $target for ${seconds}s =="
  if ! "$build/tests/fuzz/${target}_fuzz" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$crashes/$target-" \
    "$corpus/$target" 2>&1 | tail -n 40; then
    failed+=("$target")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz targets that crashed: ${failed[*]} (inputs in $crashes)"
  exit 1
fi
