#!/usr/bin/env bash
# How far the crowd benchmarks can go while Bullet does the physics: runs each one under
# `perf record`, takes the share of its samples spent inside Bullet's own libraries, and prints
# the ceiling that share sets (the measured times real time divided by it: the figure the run
# would reach if every instruction outside Bullet cost nothing). Not part of CI; needs perf
# (Debian's linux-perf) and a build with benchmarks (bash scripts/test.sh makes one).
# Usage: bench/bullet_share.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
command -v perf >/dev/null || { echo "bullet_share: needs perf (apt-get install linux-perf)" >&2; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/ricochet-bullet-share.XXXXXX")
trap 'rm -rf "$work"' EXIT

# name | program | filter | goal (times real time)
cases=(
  "stickman level, 100 balls|crowd_bench|Stickman.*/100/|500"
  "stickman level, 1,000 balls|crowd_bench|Stickman.*/1000/|50"
  "300 enemies, 20 balls|enemies_bench|.|300"
  "300 number cubes, 20 balls|cubes_bench|.|100"
)
printf '%-28s %12s %14s %18s %8s\n' "benchmark" "x real time" "Bullet's share" "ceiling, rest free" "goal"
for c in "${cases[@]}"; do
  IFS='|' read -r name prog filter goal <<<"$c"
  out=$(perf record -q -o "$work/perf.data" "$build/bench/$prog" --benchmark_filter="$filter" \
          --benchmark_color=false 2>/dev/null || true)
  x=$(grep -o 'x_real_time=[0-9.]*' <<<"$out" | head -1 | cut -d= -f2)
  share=$(perf report -q -i "$work/perf.data" --no-children --sort dso --stdio 2>/dev/null |
          awk '/libBullet|libLinearMath/ { sub("%", "", $1); s += $1 } END { printf "%.1f", s }')
  ceiling=$(awk -v x="$x" -v s="$share" 'BEGIN { printf "%.0f", (s > 0 ? x * 100 / s : 0) }')
  printf '%-28s %12s %13s%% %18s %8s\n' "$name" "$x" "$share" "$ceiling" "$goal"
done
