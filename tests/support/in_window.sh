#!/usr/bin/env bash
# Plays the game in a real window on a private X server, as a player would: starts the game,
# waits for its window, then sends it xdotool commands one by one.
#   in_window.sh BINARY 'xdotool command; sleep 0.5; xdotool command' [GAME ARGS...]
# Each command is an xdotool subcommand line ("key w", "mousemove 270 480 click 1"), where the
# word WINDOW stands for the game's window ("mousemove --window WINDOW 10 20" is relative to it)
# and ROOT for the screen's root window ("windowfocus --sync ROOT" takes the focus from the game);
# "sleep S" waits; "waitfor FILE TEXT [SECONDS]" waits (up to 60 s, or SECONDS) until FILE holds
# TEXT, so that a slow machine or a sanitizer build is not outrun by the commands (TEXT has no
# spaces); "waitcount FILE TEXT N" waits (up to 60 s) until N lines of FILE hold TEXT; "waitfile
# FILE" waits (up to 60 s) until FILE is there and not empty; "copy FILE
# DEST" copies FILE as it is at that moment and writes the real time (seconds) to DEST.time, so that a test can tell how fast the game went. The game is asked to quit with
# Escape afterwards. Exits with the game's status, or 124 when the X server, the game or its
# window does not come in time.
set -euo pipefail
binary=$1
actions=$2
shift 2

work=$(mktemp -d)
server=""
game=""
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null || true
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The server picks a free display number itself and writes it out, so that servers started at
# the same moment never share one.
Xvfb -displayfd 3 -screen 0 1080x1920x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
server=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; exit 124; }
export DISPLAY=":$(head -n 1 "$work/display")"

"$binary" "$@" &
game=$!
# The window is looked up again before every command: keys go to the focused window.
window=""
focus() {
  window=$(timeout 30 xdotool search --sync --onlyvisible --name "^Ricochet$" | head -n 1) || return 1
  xdotool windowfocus --sync "$window" 2>/dev/null
}
focus || exit 124
IFS=";" read -ra steps <<<"$actions"
for step in "${steps[@]}"; do
  read -ra words <<<"$step"
  [ ${#words[@]} -eq 0 ] && continue
  if [ "${words[0]}" = sleep ]; then
    sleep "${words[1]}"
  elif [ "${words[0]}" = waitfor ]; then
    for _ in $(seq $((${words[3]:-60} * 10))); do
      grep -qF -- "${words[2]}" "${words[1]}" 2>/dev/null && break
      sleep 0.1
    done
  elif [ "${words[0]}" = waitcount ]; then
    for _ in $(seq 600); do
      [ "$(grep -cF -- "${words[2]}" "${words[1]}" 2>/dev/null)" -ge "${words[3]}" ] && break
      sleep 0.1
    done
  elif [ "${words[0]}" = waitfile ]; then
    for _ in $(seq 600); do
      [ -s "${words[1]}" ] && break
      sleep 0.1
    done
  elif [ "${words[0]}" = copy ]; then
    cp "${words[1]}" "${words[2]}"
    date +%s.%N >"${words[2]}.time"
  else
    focus || exit 124
    for i in "${!words[@]}"; do
      [ "${words[$i]}" = WINDOW ] && words[$i]=$window
      [ "${words[$i]}" = ROOT ] && words[$i]=$(xdotool search --maxdepth 0 --name "" | head -n 1)
    done
    xdotool "${words[@]}"
  fi
done
if kill -0 "$game" 2>/dev/null; then
  focus && xdotool key Escape || true
fi
status=0
timeout 30 tail --pid="$game" -f /dev/null || status=124
wait "$game" || status=$?
game=""
exit "$status"
