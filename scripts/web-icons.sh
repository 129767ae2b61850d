#!/usr/bin/env bash
# Draws the web app's icons with the game's own renderer: a frame of the ball, the plank and a
# number cube (its colours from the cube template's table), at 192 and 512 px, and a maskable
# 512 px one with the picture inside the middle 80 % that a launcher's mask keeps. Writes
# web/icons/, which the repository keeps; run it again after changing how the game looks.
#   scripts/web-icons.sh [RICOCHET_BINARY]   (default: build/app/ricochet)
set -euo pipefail
cd "$(dirname "$0")/.."
binary=${1:-build/app/ricochet}
[ -x "$binary" ] || { echo "web-icons: $binary is not built (bash scripts/test.sh builds it)" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# scene DISTANCE: the icon's scene with its camera that far back.
scene() {
  python3 - "$1" <<'PY'
import json, sys
d = float(sys.argv[1])
cube = json.load(open("levels/templates/number_cube.json"))["template"]
row = next(r for c in cube["components"] if c["type"] == "Enemy2048"
           for r in c["enemy2048Colors"] if r["health"] == 8)
print(json.dumps({"entities": [
  {"id": "hub", "name": "GameEvents", "components": [{"type": "GameEvents"}, {"type": "UIEvents"}]},
  {"id": "camera", "name": "Main Camera", "tag": "MainCamera", "position": [0, d, -d], "rotation": [40, 0, 0],
   "components": [{"type": "Camera", "fieldOfView": 50, "backgroundColor": "#2b3a55"}]},
  {"id": "light", "name": "Light", "position": [0, 10, 0], "rotation": [55, -30, 0],
   "components": [{"type": "Light", "intensity": 1.0, "ambientColor": [0.45, 0.47, 0.55, 1]}]},
  {"id": "plank", "name": "Plank", "position": [0, 0.2, -1.0], "scale": [2.4, 0.35, 0.3],
   "components": [{"type": "MeshRenderer", "mesh": "Box", "materials": ["#a0673a"]}]},
  {"id": "cube", "name": "Cube", "instance": "templates/number_cube.json", "position": [0.5, 0.55, 0.9],
   "rotation": [0, 25, 0],
   "fields": {"Enemy2048": {"health": 8, "throwDelay": 100000},
              "MeshRenderer": {"materials": [row["mainMaterial"], row["borderMaterial"]]}}},
  {"id": "ball", "name": "Ball", "instance": "templates/ball_2048.json", "position": [-0.8, 0.3, -0.1]},
]}, indent=1))
PY
}

# crop IN OUT SIZE: the middle SIZE x SIZE pixels of a PNG (8-bit RGB or RGBA, as the game writes).
crop() {
  python3 - "$@" <<'PY'
import struct, sys, zlib
src, dst, size = sys.argv[1], sys.argv[2], int(sys.argv[3])
data = open(src, "rb").read()
pos, idat, w, h, kind = 8, b"", 0, 0, 0
while pos < len(data):
    n, tag = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + n]
    if tag == b"IHDR":
        w, h, depth, kind = struct.unpack(">IIBB", body[:10])
        assert depth == 8 and kind in (2, 6), "an 8-bit RGB or RGBA PNG"
    elif tag == b"IDAT":
        idat += body
    pos += 12 + n
bpp = 4 if kind == 6 else 3
raw, stride, rows, prev = zlib.decompress(idat), w * bpp, [], bytearray(w * bpp)
for y in range(h):
    f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for i in range(stride):
        a = line[i - bpp] if i >= bpp else 0
        b, c = prev[i], prev[i - bpp] if i >= bpp else 0
        if f == 1: line[i] = (line[i] + a) & 255
        elif f == 2: line[i] = (line[i] + b) & 255
        elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    rows.append(line)
    prev = line
x0, y0 = (w - size) // 2, (h - size) // 2
out = b"".join(b"\0" + bytes(r[x0 * bpp:(x0 + size) * bpp]) for r in rows[y0:y0 + size])
chunk = lambda tag, body: struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body))
open(dst, "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, kind, 0, 0, 0))
                      + chunk(b"IDAT", zlib.compress(out, 9)) + chunk(b"IEND", b""))
PY
}

# draw SIZE DISTANCE FILE: the game frames its picture in portrait, so the square is cut from the
# middle of a portrait screen a third taller.
draw() {
  scene "$2" >"$tmp/icon.json"
  "$binary" --headless --scene "$tmp/icon.json" --levels levels --screen "$1x$(($1 * 4 / 3))" \
    --seconds 0.5 --screenshot "$tmp/frame.png" --at 0.4 --trace /dev/null
  crop "$tmp/frame.png" "$3" "$1"
}

mkdir -p web/icons
draw 192 3.5 web/icons/icon-192.png
draw 512 3.5 web/icons/icon-512.png
draw 512 4.4 web/icons/icon-maskable-512.png
ls -l web/icons
