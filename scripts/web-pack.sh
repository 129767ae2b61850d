#!/usr/bin/env bash
# Makes a built page folder ready to install and to serve small: names the build by a hash of its
# files, writes that name into the page and the service worker (whose cache it names), and writes
# Brotli and gzip copies of the files worth compressing. Run by the browser build after each link;
# running it again on the same files gives the same folder.
#   scripts/web-pack.sh DIR
set -euo pipefail
dir=${1:?usage: web-pack.sh DIR}
here="$(cd "$(dirname "$0")/.." && pwd)"
web="$here/web"

for f in ricochet.js ricochet.wasm ricochet.data; do
  [ -f "$dir/$f" ] || { echo "web-pack: $dir/$f is missing" >&2; exit 1; }
done
mkdir -p "$dir/icons"
cp "$web/manifest.webmanifest" "$dir/"
cp "$web"/icons/*.png "$dir/icons/"

# The build's name: a hash of everything the page is made of, so that any changed file (the game,
# its data, the page, the worker's own code) makes a new cache.
build=$( (cd "$dir" && sha256sum ricochet.js ricochet.wasm ricochet.data manifest.webmanifest icons/*.png
  sha256sum "$web/index.html" "$web/sw.js" | cut -d' ' -f1) | sha256sum | cut -c1-16)

# The page asks for the build's own files (?v=BUILD), so that a page never runs with a file of
# another build, from the network or from a cache.
sed "s/__RICOCHET_BUILD__/$build/g" "$web/index.html" >"$dir/index.html.tmp"
mv "$dir/index.html.tmp" "$dir/index.html"
precache=$(printf "'./', 'index.html', 'manifest.webmanifest'")
for f in ricochet.js ricochet.wasm ricochet.data; do precache+=", '$f?v=$build'"; done
# The launcher's icons come from the manifest when the app is installed; the page shows only this one.
precache+=", 'icons/icon-192.png'"
sed -e "s/__RICOCHET_BUILD__/$build/g" -e "s#__RICOCHET_FILES__#$precache#" "$web/sw.js" >"$dir/sw.js.tmp"
mv "$dir/sw.js.tmp" "$dir/sw.js"

# Compressed copies of what is worth it; a server that can sends them to browsers that accept
# them (scripts/web-serve.py does; docs/web.md has the lines for nginx).
for f in ricochet.js ricochet.wasm ricochet.data index.html sw.js manifest.webmanifest; do
  brotli -f -q 11 -o "$dir/$f.br" "$dir/$f"
  gzip -9 -n -c "$dir/$f" >"$dir/$f.gz"
done
echo "$build"
