#!/usr/bin/env bash
# Builds the web build's libraries (FreeType, HarfBuzz, SDL2, SDL2_ttf shaping
# text with HarfBuzz as Debian's does) with Debian's
# emscripten from Debian's own source packages (scripts/deps/fetch_sources.sh),
# into a prefix keyed by the toolchain, the source versions and this script:
#
#   scripts/deps/build_web_deps.sh      prints the prefix (built when missing)
#
# Cache: $TM_DEPS_CACHE, else ${XDG_CACHE_HOME:-~/.cache}/tidemarrow-deps;
# the prefix is <cache>/emscripten-<key>/. Also prints nothing else on stdout.
# emscripten's own library ports are never used (they download at build time).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
cache="${TM_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tidemarrow-deps}"
# shellcheck source=web_env.sh
. "$here/web_env.sh"

mapfile -t srcs < <("$here/fetch_sources.sh" freetype harfbuzz libsdl2 libsdl2-ttf)
declare -A dir ver
for line in "${srcs[@]}"; do
  read -r p v d <<<"$line"
  dir[$p]="$d"
  ver[$p]="$v"
done

emver="$(emcc --version 2>/dev/null | head -1)"
key="$( (echo "$emver"; for p in freetype harfbuzz libsdl2 libsdl2-ttf; do echo "$p ${ver[$p]}"; done
  cat "$0") | sha256sum | cut -c1-16)"
prefix="$cache/emscripten-$key"
if [ -f "$prefix/.built" ]; then
  echo "$prefix"
  exit 0
fi

work="$prefix.work"
rm -rf "$work" "$prefix"
mkdir -p "$work"
log="$work/build.log"
jobs="${JOBS:-2}"
common=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$work/prefix" -DBUILD_SHARED_LIBS=OFF
  -DCMAKE_C_FLAGS="-O2" -DCMAKE_FIND_ROOT_PATH="$work/prefix" -DCMAKE_PREFIX_PATH="$work/prefix")

step() {
  local name="$1" src="$2"
  shift 2
  echo "build_web_deps: $name" >&2
  if ! { emcmake cmake -S "$src" -B "$work/$name" "${common[@]}" "$@" &&
    nice cmake --build "$work/$name" -j "$jobs" && cmake --install "$work/$name"; } >>"$log" 2>&1; then
    tail -40 "$log" >&2
    echo "build_web_deps: $name failed (log: $log)" >&2
    exit 1
  fi
}

step freetype "${dir[freetype]}" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
# HarfBuzz: only the library and its FreeType functions (no subsetter, tools,
# glib or ICU).
step harfbuzz "${dir[harfbuzz]}" -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF \
  -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF -DHB_HAVE_GRAPHITE2=OFF \
  -DFREETYPE_LIBRARY="$work/prefix/lib/libfreetype.a" -DFREETYPE_INCLUDE_DIRS="$work/prefix/include/freetype2"
step sdl2 "${dir[libsdl2]}" -DSDL_THREADS=OFF -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
step sdl2_ttf "${dir[libsdl2-ttf]}" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON \
  -Dharfbuzz_LIBRARY="$work/prefix/lib/libharfbuzz.a" -Dharfbuzz_INCLUDE_PATH="$work/prefix/include/harfbuzz" \
  -DSDL2_DIR="$work/prefix/lib/cmake/SDL2" -DFREETYPE_LIBRARY="$work/prefix/lib/libfreetype.a" \
  -DFREETYPE_INCLUDE_DIRS="$work/prefix/include/freetype2"

mv "$work/prefix" "$prefix"
for p in freetype harfbuzz libsdl2 libsdl2-ttf; do echo "$p ${ver[$p]}"; done >"$prefix/VERSIONS"
touch "$prefix/.built"
rm -rf "$work"
echo "$prefix"
