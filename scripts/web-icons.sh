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

draw() {  # SIZE DISTANCE FILE
  scene "$2" >"$tmp/icon.json"
  "$binary" --headless --scene "$tmp/icon.json" --levels levels --screen "$1x$1" --seconds 0.5 \
    --screenshot "$3" --at 0.4 --trace /dev/null
}

mkdir -p web/icons
draw 192 2.9 web/icons/icon-192.png
draw 512 2.9 web/icons/icon-512.png
draw 512 3.9 web/icons/icon-maskable-512.png
ls -l web/icons
