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
#
# Built cold this costs mostly SDL2's configure checks, each of which compiles
# and links a little program with emcc. So: SDL2 builds alongside FreeType and
# HarfBuzz (its checks run on one core), with Ninja, and the checks' programs
# link without optimisation (the libraries themselves are archives, which the
# linker flags never touch), and each check's project asks emcc and em-config
# nothing it was told already. Each step logs to <prefix>.work/<step>.log.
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

emver="$(emcc --version 2>/dev/null | sed -n 1p)"
key="$( (echo "$emver"; cmake --version | sed -n 1p; ninja --version
  for p in freetype harfbuzz libsdl2 libsdl2-ttf; do echo "$p ${ver[$p]}"; done
  cat "$0" "$here/web_env.sh" "$here/parallel.sh") | sha256sum | cut -c1-16)"
prefix="$cache/emscripten-$key"
if [ -f "$prefix/.built" ]; then
  echo "$prefix"
  exit 0
fi
# One build of a prefix at a time (two builds started together): the second
# waits for the first, then takes what it built.
mkdir -p "$cache"
exec 8>"$prefix.lock"
flock 8
if [ -f "$prefix/.built" ]; then
  echo "$prefix"
  exit 0
fi

work="$prefix.work"
rm -rf "$work" "$prefix"
mkdir -p "$work/bin"
jobs="${JOBS:-2}"
t_start=$SECONDS

# emscripten's CMake platform file asks `em-config CACHE` for the sysroot each
# time it is read, that is once for every configure check (a second of
# Python each). The answer is fixed for the whole build, so it is asked once
# here and a wrapper first in PATH gives it back; anything else goes to the
# real em-config.
real_em_config="$(command -v em-config)"
em_cache_dir="$("$real_em_config" CACHE)"
[ -d "$em_cache_dir" ] || { echo "build_web_deps: em-config CACHE gave '$em_cache_dir'" >&2; exit 1; }
cat >"$work/bin/em-config" <<WRAP
#!/bin/sh
if [ "\$#" -eq 1 ] && [ "\$1" = CACHE ]; then
  printf '%s\n' '$em_cache_dir'
  exit 0
fi
exec '$real_em_config' "\$@"
WRAP
chmod +x "$work/bin/em-config"
export PATH="$work/bin:$PATH"

common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$work/prefix" -DBUILD_SHARED_LIBS=OFF
  -DCMAKE_C_FLAGS="-O2" -DCMAKE_FIND_ROOT_PATH="$work/prefix" -DCMAKE_PREFIX_PATH="$work/prefix"
  # Only the configure checks link programs: unoptimised links skip binaryen's
  # passes; whether a check links (its answer) is the same.
  -DCMAKE_EXE_LINKER_FLAGS="-O0" -DCMAKE_POLICY_DEFAULT_CMP0056=NEW
  # emscripten's platform file asks emcc for its version (twice) in every
  # check's project unless these are passed down: the same values.
  "-DCMAKE_TRY_COMPILE_PLATFORM_VARIABLES=CMAKE_C_COMPILER_VERSION;EMSCRIPTEN_VERSION")

step() { # name source-dir cmake-options...
  local name="$1" src="$2"
  shift 2
  local log="$work/$name.log" t0=$SECONDS t1 t2
  echo "build_web_deps: $name" >&2
  if ! emcmake cmake -S "$src" -B "$work/$name" "${common[@]}" "$@" >"$log" 2>&1; then
    fail "$name" configure
  fi
  t1=$SECONDS
  nice cmake --build "$work/$name" -j "$jobs" >>"$log" 2>&1 || fail "$name" build
  t2=$SECONDS
  cmake --install "$work/$name" >>"$log" 2>&1 || fail "$name" install
  echo "build_web_deps: $name: configure $((t1 - t0)) s, build $((t2 - t1)) s, install $((SECONDS - t2)) s" >&2
}
fail() { # name stage
  tail -n 40 "$work/$1.log" >&2
  echo "build_web_deps: $1 failed to $2 (log: $work/$1.log)" >&2
  exit 1
}
# shellcheck source=parallel.sh
. "$here/parallel.sh"

fonts() {
  step freetype "${dir[freetype]}" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  # HarfBuzz: only the library and its FreeType functions (no subsetter, tools,
  # glib or ICU).
  step harfbuzz "${dir[harfbuzz]}" -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF \
    -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF -DHB_HAVE_GRAPHITE2=OFF \
    -DFREETYPE_LIBRARY="$work/prefix/lib/libfreetype.a" -DFREETYPE_INCLUDE_DIRS="$work/prefix/include/freetype2"
}
spawn "FreeType/HarfBuzz" fonts
# SDL2 as before. (Built without the renderer, haptic, sensors, power,
# locale, misc and filesystem it passed the demos and canvases but one page
# test timed out; left whole until that is understood.)
spawn SDL2 step sdl2 "${dir[libsdl2]}" -DSDL_THREADS=OFF -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
wait_all 'nothing installed'
step sdl2_ttf "${dir[libsdl2-ttf]}" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON \
  -Dharfbuzz_LIBRARY="$work/prefix/lib/libharfbuzz.a" -Dharfbuzz_INCLUDE_PATH="$work/prefix/include/harfbuzz" \
  -DSDL2_DIR="$work/prefix/lib/cmake/SDL2" -DFREETYPE_LIBRARY="$work/prefix/lib/libfreetype.a" \
  -DFREETYPE_INCLUDE_DIRS="$work/prefix/include/freetype2"

mv "$work/prefix" "$prefix"
for p in freetype harfbuzz libsdl2 libsdl2-ttf; do echo "$p ${ver[$p]}"; done >"$prefix/VERSIONS"
touch "$prefix/.built"
rm -rf "$work"
echo "build_web_deps: done in $((SECONDS - t_start)) s" >&2
echo "$prefix"
