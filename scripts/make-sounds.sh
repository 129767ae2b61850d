#!/usr/bin/env bash
# Makes the game's sound effects with sox, synthesised from nothing (no recordings), as small mono
# Ogg Vorbis files in levels/sounds/ (or the folder given). Change a recipe below and run it again;
# level data names the sounds by their file stems (docs/audio.md).
#
#   bash scripts/make-sounds.sh [OUTDIR]
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$here/levels/sounds}
command -v sox >/dev/null || { echo "make-sounds: sox is missing (scripts/setup.sh installs it)" >&2; exit 1; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

rate=22050
# One piece: sox -n (nothing) through a synth recipe, into the work folder as WAV.
piece() {
  local name=$1
  shift
  sox -R -q -n -r "$rate" -c 1 -b 16 "$work/$name.wav" "$@"
}
# The finished sound: pieces mixed (-m) or one after another, peak-normalised to $level dBFS,
# with the shortest of fades so that nothing starts or ends with a click.
finish() {
  local name=$1 level=$2 how=$3
  shift 3
  local files=()
  for p in "$@"; do files+=("$work/$p.wav"); done
  if [ "$how" = mix ] && [ ${#files[@]} -gt 1 ]; then
    sox -R -q -m "${files[@]}" "$work/$name.all.wav"
  else
    sox -R -q "${files[@]}" "$work/$name.all.wav"
  fi
  sox -R -q "$work/$name.all.wav" -C 3 "$out/$name.ogg" fade t 0.002 0 0.01 norm "$level"
}

# A ball off a wall: a short, dry wooden tick.
piece wall_tick synth 0.07 pluck 1320 fade q 0.001 0.07 0.06
piece wall_knock synth 0.05 brownnoise lowpass 2500 fade q 0.001 0.05 0.045
finish wall -4 mix wall_tick wall_knock

# A ball off the plank: a springy thwack whose pitch the game raises with the ball's speed.
piece plank_body synth 0.16 sine 520:260 fade q 0.001 0.16 0.14
piece plank_snap synth 0.03 pinknoise highpass 1500 fade q 0.001 0.03 0.028
finish plank -2 mix plank_body plank_snap

# A stickman hit: a soft punch.
piece hit_thud synth 0.12 sine 180:90 fade q 0.001 0.12 0.1
piece hit_slap synth 0.04 whitenoise bandpass 1800 800 fade q 0.001 0.04 0.035
finish enemy_hit -3 mix hit_thud hit_slap

# A stickman down: a falling "wah" and a bump.
piece death_fall synth 0.38 sawtooth 420:110 lowpass 1400 fade q 0.005 0.38 0.2
piece death_bump synth 0.1 sine 90:60 pad 0.3 fade q 0.001 0.4 0.08
finish enemy_death -3 mix death_fall death_bump

# A number cube hit: a glassy ping, pitched by the game after the cube's number.
piece cube_ping synth 0.2 sine 880 sine 1320 remix 1,2 fade q 0.001 0.2 0.18
finish cube_hit -4 mix cube_ping

# A number cube gone: a pop and a rising shimmer.
piece burst_pop synth 0.05 whitenoise lowpass 3000 fade q 0.001 0.05 0.045
piece burst_shine synth 0.28 sine 900:2400 tremolo 28 60 fade q 0.005 0.28 0.2
finish cube_burst -3 mix burst_pop burst_shine

# A stickman level's pickup: three notes up (C6 E6 G6).
piece boost_1 synth 0.06 triangle 1047 fade q 0.002 0.06 0.03
piece boost_2 synth 0.06 triangle 1319 fade q 0.002 0.06 0.03
piece boost_3 synth 0.12 triangle 1568 fade q 0.002 0.12 0.1
finish boost -4 seq boost_1 boost_2 boost_3

# A number-cube level's power-up: a bright upward sweep.
piece power_sweep synth 0.3 square 400:1600 lowpass 3000 fade q 0.005 0.3 0.12
finish power_up -5 mix power_sweep

# The bomb: a low boom with a rumble.
piece bomb_boom synth 0.7 brownnoise lowpass 350 fade q 0.002 0.7 0.6
piece bomb_thump synth 0.25 sine 70:35 fade q 0.001 0.25 0.2
finish bomb -1 mix bomb_boom bomb_thump

# The lightning: a crackling zap.
piece zap_crackle synth 0.45 whitenoise gain -6 highpass 1200 tremolo 37 90 fade q 0.001 0.45 0.35
piece zap_tone synth 0.2 sawtooth 1800:300 fade q 0.001 0.2 0.15
finish lightning -3 mix zap_crackle zap_tone

# An extra ball: a bubbly two-note bloop.
piece bloop_1 synth 0.08 sine 600:900 fade q 0.002 0.08 0.03
piece bloop_2 synth 0.12 sine 900:1350 fade q 0.002 0.12 0.08
finish extra_ball -4 seq bloop_1 bloop_2

# The warning mark: two short beeps.
piece beep synth 0.07 square 988 lowpass 2500 fade q 0.002 0.07 0.02
piece beep_gap synth 0.05 sine 0 gain -100
finish warning -7 seq beep beep_gap beep

# The level won: a rising fanfare (C5 E5 G5 C6).
piece won_1 synth 0.11 triangle 523 fade q 0.003 0.11 0.04
piece won_2 synth 0.11 triangle 659 fade q 0.003 0.11 0.04
piece won_3 synth 0.11 triangle 784 fade q 0.003 0.11 0.04
piece won_4 synth 0.45 triangle 1047 triangle 1568 remix 1,2 fade q 0.003 0.45 0.35
finish won -3 seq won_1 won_2 won_3 won_4

# The level failed: three falling notes, the last one long.
piece failed_1 synth 0.16 sawtooth 392 lowpass 1200 fade q 0.003 0.16 0.05
piece failed_2 synth 0.16 sawtooth 370 lowpass 1200 fade q 0.003 0.16 0.05
piece failed_3 synth 0.55 sawtooth 349:300 lowpass 1000 fade q 0.003 0.55 0.4
finish failed -4 seq failed_1 failed_2 failed_3

# A button press: a short soft click.
piece click synth 0.035 sine 1400:900 fade q 0.001 0.035 0.03
finish button -8 mix click

du -cb "$out"/*.ogg | tail -1 | awk '{printf "make-sounds: %d bytes in '"$out"'\n", $1}'
