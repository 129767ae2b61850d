#!/usr/bin/env bash
# Builds the libraries the browser build links (SDL2, freetype, SDL2_ttf, SDL2_mixer, Bullet,
# SQLite) with emscripten from Debian's own source packages, into a prefix in a cache outside the
# clone.
# Each library is built only when its stamp is missing, so a second run does nothing.
# Usage: scripts/web-libs.sh    (prints the prefix on its last line)
set -euo pipefail

cache="${RICOCHET_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/ricochet-web}"
prefix="$cache/prefix"
src="$cache/src"
jobs="${RICOCHET_WEB_JOBS:-$(nproc 2>/dev/null || echo 2)}"
[ "$jobs" -gt 6 ] && jobs=6
mkdir -p "$prefix" "$src"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
# emscripten keeps its own cache of system libraries; a private one keeps runs by different users
# (and Debian's read-only default) out of each other's way.
export EM_CACHE="${EM_CACHE:-$cache/emcache}"
if [ ! -d "$EM_CACHE" ]; then
  cp -r /usr/share/emscripten/cache "$EM_CACHE" 2>/dev/null || mkdir -p "$EM_CACHE"
fi

# Unpacks a Debian source package once; prints its folder.
fetch() {
  local pkg="$1"
  local dir
  dir=$(find "$src" -maxdepth 1 -mindepth 1 -type d -name "$2-[0-9]*" | head -n1)
  if [ -z "$dir" ]; then
    (cd "$src" && apt-get source -qq "$pkg" >/dev/null 2>&1) || {
      echo "apt-get source $pkg failed: is there a deb-src entry? (scripts/web-setup.sh adds one)" >&2
      exit 1
    }
    dir=$(find "$src" -maxdepth 1 -mindepth 1 -type d -name "$2-[0-9]*" | head -n1)
  fi
  echo "$dir"
}

cmake_lib() {
  local name="$1" dir="$2"
  shift 2
  local b="$cache/build/$name"
  rm -rf "$b"
  emcmake cmake -S "$dir" -B "$b" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$cache/$name.log" 2>&1
  cmake --build "$b" -j "$jobs" >>"$cache/$name.log" 2>&1
  cmake --install "$b" >>"$cache/$name.log" 2>&1
  rm -rf "$b"
}

step() {
  local name="$1"
  shift
  [ -f "$prefix/.$name.done" ] && return 0
  echo "building $name for the web (log: $cache/$name.log)" >&2
  if ! "$@"; then
    echo "building $name failed; the end of its log:" >&2
    tail -n 30 "$cache/$name.log" >&2
    exit 1
  fi
  touch "$prefix/.$name.done"
}

sdl2() {
  cmake_lib sdl2 "$(fetch libsdl2 libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
}
freetype() {
  cmake_lib freetype "$(fetch freetype freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}
sdl2_ttf() {
  cmake_lib sdl2_ttf "$(fetch libsdl2-ttf libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
    -DSDL2TTF_SAMPLES=OFF
}
# Only the WAV and Ogg Vorbis decoders, Ogg through the stb_vorbis the source package carries.
sdl2_mixer() {
  cmake_lib sdl2_mixer "$(fetch libsdl2-mixer libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF \
    -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_WAVE=ON -DSDL2MIXER_VORBIS=STB \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_MP3=OFF
}
bullet() {
  cmake_lib bullet "$(fetch bullet bullet)" -DUSE_DOUBLE_PRECISION=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_BULLET3=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF
}
sqlite() {
  local dir
  dir="$(fetch sqlite3 sqlite3)"
  local b="$cache/build/sqlite"
  rm -rf "$b" && mkdir -p "$b"
  {
    # The amalgamation is made natively (it needs tcl), then compiled for the web.
    (cd "$b" && "$dir/configure" >/dev/null && make -j "$jobs" sqlite3.c)
    emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -c "$b/sqlite3.c" -o "$b/sqlite3.o"
    emar rcs "$prefix/lib/libsqlite3.a" "$b/sqlite3.o"
    mkdir -p "$prefix/include"
    cp "$b/sqlite3.h" "$b/sqlite3ext.h" "$prefix/include/"
  } >"$cache/sqlite.log" 2>&1
  rm -rf "$b"
}

mkdir -p "$prefix/lib"
step sdl2 sdl2
step freetype freetype
step sdl2_ttf sdl2_ttf
step sdl2_mixer sdl2_mixer
step bullet bullet
step sqlite sqlite
echo "$prefix"
