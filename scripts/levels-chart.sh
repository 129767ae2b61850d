#!/usr/bin/env bash
# Redraws docs/levels_curve.png, the difficulty curve of docs/levels.md: builds the game, plays
# every level over seeds 1 to N (default 20) with `ricochet --sweep`, prints its table, and plots
# each player's wins and the median win times per level (scripts/levels_chart.py, matplotlib).
set -euo pipefail
cd "$(dirname "$0")/.."
seeds=${1:-20}
bash scripts/setup.sh --chart
# A build folder that is there keeps its own settings (scripts/test.sh makes one like this).
[ -f build/CMakeCache.txt ] || cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target ricochet -j "${JOBS:-$(nproc 2>/dev/null || echo 2)}" >/dev/null
runs=$(mktemp "${TMPDIR:-/tmp}/ricochet-sweep.XXXXXX.csv")
trap 'rm -f "$runs"' EXIT
# A level that misses the bar is in the table and the chart too; the chart is drawn either way.
./build/app/ricochet --sweep "$seeds" --sweep-csv "$runs" || true
# Debian's matplotlib is for Debian's Python, whatever other python3 comes first on the PATH.
/usr/bin/python3 scripts/levels_chart.py "$runs" docs/levels_curve.png
echo "wrote docs/levels_curve.png"
