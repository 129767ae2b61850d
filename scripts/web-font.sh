#!/usr/bin/env bash
# Writes the page's copy of the game's font, cut down to the characters the game can show: printable
# ASCII and Latin-1 (every text of the game's own code) and each character of the level files (their
# texts, such as the settings icon's gear). The full font is 760 KB, most of the page's data file;
# the cut one is about 60 KB. Glyph outlines, hinting and the kerning table the page's text
# renderer reads are kept, so each kept character draws exactly as before.
#   scripts/web-font.sh FONT LEVELS_DIR OUT
set -euo pipefail
font=${1:?usage: web-font.sh FONT LEVELS_DIR OUT}
levels=${2:?usage: web-font.sh FONT LEVELS_DIR OUT}
out=${3:?usage: web-font.sh FONT LEVELS_DIR OUT}

# Debian's fontTools (python3-fonttools) lives with Debian's own interpreter.
python=/usr/bin/python3
if ! "$python" -c 'import fontTools.subset' 2>/dev/null; then
  echo "web-font: $python cannot import fontTools; run scripts/web-setup.sh" >&2
  exit 1
fi

mkdir -p "$(dirname "$out")"
text="$out.text"
"$python" - "$levels" "$text" <<'EOF'
import pathlib, sys
chars = {chr(c) for c in range(0x20, 0x7F)} | {chr(c) for c in range(0xA0, 0x100)}
for f in sorted(pathlib.Path(sys.argv[1]).rglob('*.json')):
    chars |= {c for c in f.read_text(encoding='utf-8') if c.isprintable()}
pathlib.Path(sys.argv[2]).write_text(''.join(sorted(chars)), encoding='utf-8')
EOF
# FFTM (FontForge's time stamps) cannot be cut and means nothing to a renderer: dropped quietly.
"$python" -m fontTools.subset "$font" --text-file="$text" --layout-features='*' --name-IDs='*' \
  --notdef-outline --legacy-kern --drop-tables+=FFTM --output-file="$out.tmp"
mv "$out.tmp" "$out"
rm -f "$text"
