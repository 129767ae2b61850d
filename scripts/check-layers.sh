#!/usr/bin/env bash
# Checks the layers by their includes: the engine (src/platform) includes nothing of the game
# (every other folder of src/), and game code reaches no engine internal/ header and no
# third-party header, neither itself nor through the engine headers it includes (only the C++
# standard library's headers are allowed there). Prints one line per fault, "file:line: what"
# with the file's path inside SRC_DIR, and exits 1 when there is any.
#
#   bash scripts/check-layers.sh [SRC_DIR]     (default: the src/ folder beside this script)
set -euo pipefail

src=$(cd "${1:-$(dirname "$0")/../src}" && pwd)
faults=0
fault() {
  echo "$1"
  faults=$((faults + 1))
}

# The game's folders: every folder of src/ but the engine's.
game_folders=()
for d in "$src"/*/; do
  d=$(basename "$d")
  [ "$d" != platform ] && game_folders+=("$d")
done

# Prints "LINE KIND NAME" for each #include of a file (KIND is < or ").
includes() {
  grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"][^>"]+[>"]' "$1" |
    sed -E 's/^([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*([<"])([^>"]+)[>"].*/\1 \2 \3/'
}

# A header of the C++ standard library: a bare name (<vector>, <cstdint>) or one of its
# experimental headers (<experimental/coroutine>).
standard() {
  [[ $1 =~ ^[a-z_0-9]+$ || $1 =~ ^experimental/[a-z_0-9]+$ ]]
}

# The engine includes no game folder.
while IFS= read -r -d '' file; do
  while read -r line kind name; do
    [ "$kind" = '"' ] || continue
    for g in "${game_folders[@]}"; do
      if [[ $name == "$g/"* ]]; then
        fault "${file#"$src/"}:$line: the engine includes \"$name\", a game header"
      fi
    done
  done < <(includes "$file")
done < <(find "$src/platform" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)

# What an engine header brings in that game code must not see, through the engine headers it
# includes: one "header:line: <name>" or "header:line: \"name\"" per line, in REACH_OUT (no
# subshell, so that each header is read once).
declare -A reached=()
REACH_OUT=""
reach() {
  local header=$1 out="" line kind name
  if [ -n "${reached[$header]+set}" ]; then
    REACH_OUT=${reached[$header]}
    return
  fi
  reached[$header]=""  # an include cycle ends here
  while read -r line kind name; do
    if [ "$kind" = '<' ]; then
      standard "$name" || out+="${header#"$src/"}:$line: <$name>"$'\n'
    elif [[ $name == */internal/* || ! -f "$src/$name" ]]; then
      out+="${header#"$src/"}:$line: \"$name\""$'\n'
    else
      reach "$src/$name"
      out+=$REACH_OUT
    fi
  done < <(includes "$header")
  reached[$header]=$out
  REACH_OUT=$out
}

# Game code reaches no internal/ header and no third-party header.
for g in "${game_folders[@]}"; do
  while IFS= read -r -d '' file; do
    rel=${file#"$src/"}
    while read -r line kind name; do
      if [ "$kind" = '<' ]; then
        standard "$name" || fault "$rel:$line: game code includes <$name>, not a standard header"
      elif [[ $name == */internal/* ]]; then
        fault "$rel:$line: game code includes \"$name\", an engine internal header"
      elif [ ! -f "$src/$name" ]; then
        fault "$rel:$line: game code includes \"$name\", which is not a file of src/"
      elif [[ $name == platform/* ]]; then
        reach "$src/$name"
        while IFS= read -r via; do
          if [ -n "$via" ]; then
            fault "$rel:$line: game code includes \"$name\", which brings in $via"
          fi
        done <<<"$REACH_OUT"
      fi
    done < <(includes "$file")
  done < <(find "$src/$g" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)
done

if [ "$faults" -gt 0 ]; then
  echo "check-layers: $faults include(s) cross a layer" >&2
  exit 1
fi
