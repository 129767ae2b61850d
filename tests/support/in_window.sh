#!/usr/bin/env bash
# Plays the game in a real window on a private X server, as a player would: starts the game,
# waits for its window, then sends it xdotool commands one by one.
#   in_window.sh BINARY 'xdotool command; sleep 0.5; xdotool command' [GAME ARGS...]
# Each command is an xdotool subcommand line ("key w", "mousemove 270 480 click 1"); "sleep S"
# waits. The game is asked to quit with Escape afterwards. Exits with the game's status, or 124
# when the game or the window does not come in time.
set -euo pipefail
binary=$1
actions=$2
shift 2
exec timeout 90 xvfb-run -a -s "-screen 0 1080x1920x24" bash -c '
  binary=$1 actions=$2
  shift 2
  "$binary" "$@" &
  game=$!
  window=$(timeout 30 xdotool search --sync --onlyvisible --name "^Ricochet$" | head -n 1) || {
    kill "$game" 2>/dev/null; exit 124; }
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || xdotool windowfocus --sync "$window"
  IFS=";" read -ra steps <<<"$actions"
  for step in "${steps[@]}"; do
    read -ra words <<<"$step"
    [ ${#words[@]} -eq 0 ] && continue
    if [ "${words[0]}" = sleep ]; then sleep "${words[1]}"; else xdotool "${words[@]}"; fi
  done
  xdotool key --window "$window" Escape
  wait "$game"
' in_window "$binary" "$actions" "$@"
