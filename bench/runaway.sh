#!/usr/bin/env bash
# Plays levels made to exhaust the game, each for 10 s of game time, and prints for each the
# wall time, the peak resident memory and how it ended (played, or the loader's refusal):
#   cubes      10,000 number cubes in the cube level
#   balls      10,000 balls placed at one spot
#   decal      the arena's walls leave a ball, not a decal, at every ball strike
#   balls_max  255 balls at one spot on a floor, the most the loader takes there (every two of
#              them are a pair, and the floor pairs with each)
# Goal: each plays within 30 s and 1 GiB, or is refused at once. Not part of CI.
# Usage: bench/runaway.sh [BUILD_DIR] [CASE...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true
bin=$build/app/ricochet
[ -x "$bin" ] || { echo "no $bin: build first" >&2; exit 2; }
cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=(cubes balls decal balls_max)
dir=$(mktemp -d "${TMPDIR:-/tmp}/ricochet-runaway.XXXXXX")
trap 'rm -rf "$dir"' EXIT

# COUNT copies of an instance, comma separated: instances TEMPLATE COUNT EXTRA_KEYS
instances() {
  local template=$1 count=$2 extra=$3 i
  for ((i = 0; i < count; ++i)); do
    [ "$i" -gt 0 ] && printf ','
    printf '{"name": "E%d", "instance": "%s"%s}' "$i" "$template" "${extra//@I@/$i}"
  done
}

make_cubes() {
  {
    printf '{"extends": "templates/mode_cubes.json", "edits": {"enemies": {'
    printf '"fields": {"EnemyController": {"enemiesCount": 10000}}, "children": ['
    instances templates/number_cube.json 10000 ', "position": [0, -6, 4], "fields": {"Enemy2048": {"health": 8, "throwDelay": 1, "throwStartPosition": "launchCentre"}}'
    printf ']}}, "entities": []}\n'
  } >"$dir/cubes.json"
}

# A floor and COUNT balls at one spot.
make_balls() {
  local count=$1
  {
    printf '{"entities": [{"name": "Floor", "position": [0, -0.5, 0], "scale": [20, 1, 40],'
    printf ' "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]},'
    instances templates/ball_stickman.json "$count" ', "position": [0, 0.3, 0]'
    printf ']}\n'
  } >"$dir/$2.json"
}

make_decal() {
  local wall='{"fields": {"RicochetedColliders": {"ballDecalVFX": "templates/ball_stickman.json"}}}'
  {
    printf '{"extends": "templates/mode_stickman.json", "edits": {'
    printf '"Walls/Left Wall": %s, "Walls/Right Wall": %s, "Walls/Far Wall": %s' \
      "$wall" "$wall" "$wall"
    printf ', "enemies": {"fields": {"EnemyHandler": {"enemiesArray": [{"enemy": ["e1"]}]},'
    printf ' "EnemyController": {"enemiesCount": 1}}, "children": [{"id": "e1",'
    printf ' "instance": "templates/enemy_simple.json", "active": false, "position": [0, 0, 11]}]}'
    printf '}, "entities": []}\n'
  } >"$dir/decal.json"
}

printf '%-10s %9s %10s  %s\n' case "wall s" "peak MiB" outcome
for c in "${cases[@]}"; do
  case $c in
    cubes) make_cubes ;;
    balls) make_balls 10000 balls ;;
    balls_max) make_balls "${BALLS_MAX:-255}" balls_max ;;
    decal) make_decal ;;
    *) echo "unknown case $c" >&2; exit 2 ;;
  esac
  # Ten seconds of game; the pointer taps at 0.5 s so that the level's ball sets off.
  status=0
  # The address space is capped (MEM_LIMIT_MIB, default 3072) so that a runaway level fails
  # instead of taking the machine's memory.
  /usr/bin/time -f '%e %M' -o "$dir/time" timeout "${LIMIT_SECONDS:-120}" \
    bash -c 'ulimit -v $(($1 * 1024)); shift; exec "$@"' _ "${MEM_LIMIT_MIB:-3072}" "$bin" --headless --scene "$dir/$c.json" --seconds 10 --input docs/examples/tap.jsonl \
    --trace "$dir/$c.jsonl" 2>"$dir/err" || status=$?
  read -r wall kib < <(tail -n 1 "$dir/time") || true
  if [ "$status" -eq 0 ]; then
    spawns=$(grep -c '"spawn"' "$dir/$c.jsonl" || true)
    outcome="played ($spawns spawns)"
  elif [ "$status" -eq 124 ]; then
    outcome="stopped after ${LIMIT_SECONDS:-120} s"
  else
    outcome="exit $status: $( (grep -v '^Command' "$dir/err" || true) | head -c 200 | tr '\n' ' ')"
  fi
  printf '%-10s %9s %10d  %s\n' "$c" "$wall" $((${kib:-0} / 1024)) "$outcome"
  grep -h 'not spawning\|physics:' "$dir/err" "$dir/$c.jsonl" 2>/dev/null | head -3 | cut -c1-200 || true
done
