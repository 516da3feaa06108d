#!/usr/bin/env bash
# Builds the libraries of the Windows build with the mingw-w64 toolchain from
# Debian's own source packages (the versions the Linux build uses): SDL2,
# SDL2_ttf (FreeType and HarfBuzz inside, shaping text as Debian's does) and
# SDL2_image (PNG saving through
# libpng and zlib, as on Linux, so screenshots come out byte for byte the same).
#
#   scripts/deps/build_win_deps.sh        prints the installed prefix
#
# The prefix is a cache folder keyed by the toolchain, the source versions and
# this script: $TM_DEPS_CACHE/mingw64-<key>/ (TM_DEPS_CACHE defaults to
# ~/.cache/tidemarrow-deps). A prefix that is already complete is reused at no
# cost; a half-built one (killed build) is never used: it is only complete
# once its .complete mark is written, last, and is otherwise built afresh.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
cache="${TM_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tidemarrow-deps}"
jobs="${JOBS:-2}"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"

sources="$("$here/fetch_sources.sh" libsdl2 libsdl2-ttf libsdl2-image freetype harfbuzz zlib libpng1.6)"
src() { awk -v p="$1" '$1 == p { print $3 }' <<<"$sources"; }

key="$({
  x86_64-w64-mingw32-gcc-posix --version | head -1
  cmake --version | head -1
  ninja --version
  awk '{ print $1, $2 }' <<<"$sources"
  cat "$0" "$here/parallel.sh" "$toolchain"
} | sha256sum | cut -c1-16)"
prefix="$cache/mingw64-$key"
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi
# One build of a prefix at a time (two builds started together): the second
# waits for the first, then takes what it built.
mkdir -p "$cache"
exec 8>"$prefix.lock"
flock 8
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

work="$prefix.work"
rm -rf "$work" "$prefix"
mkdir -p "$work/build"
# Installed in place: the libraries' pkg-config and CMake files name it.
stage="$prefix"
echo "build_win_deps: building the Windows libraries into $prefix (logs: $work/*.log)" >&2
t_start=$SECONDS

# Independent libraries build side by side (configure checks run on one core):
# zlib then libpng, FreeType then HarfBuzz, and SDL2; then SDL2_ttf and
# SDL2_image together. Each step logs to $work/<step>.log.
common=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_INSTALL_PREFIX="$stage" -DCMAKE_PREFIX_PATH="$stage" -DTM_WIN_DEPS="$stage"
  -DCMAKE_C_FLAGS="-O2" -DCMAKE_SHARED_LINKER_FLAGS="-static-libgcc"
  -DCMAKE_POSITION_INDEPENDENT_CODE=ON -Wno-dev)

fail() { # name stage
  tail -n 40 "$work/$1.log" >&2
  echo "build_win_deps: $1 failed to $2 (log: $work/$1.log)" >&2
  exit 1
}
build() { # name source-dir cmake-options...
  local name="$1" dir="$2"
  shift 2
  local log="$work/$name.log" t0=$SECONDS t1 t2
  cmake -S "$dir" -B "$work/build/$name" "${common[@]}" "$@" >"$log" 2>&1 || fail "$name" configure
  t1=$SECONDS
  cmake --build "$work/build/$name" -j "$jobs" >>"$log" 2>&1 || fail "$name" build
  t2=$SECONDS
  cmake --install "$work/build/$name" >>"$log" 2>&1 || fail "$name" install
  echo "build_win_deps: $name: configure $((t1 - t0)) s, build $((t2 - t1)) s, install $((SECONDS - t2)) s" >&2
}
# shellcheck source=parallel.sh
. "$here/parallel.sh"

# zlib and libpng: static, linked into SDL2_image.dll. Debian's zlib source
# lacks the DLL's resource file, so only the static library is built.
zlib() {
  local t0=$SECONDS
  {
    cmake -S "$(src zlib)" -B "$work/build/zlib" "${common[@]}"
    cmake --build "$work/build/zlib" -j "$jobs" --target zlibstatic
  } >"$work/zlib.log" 2>&1 || fail zlib build
  mkdir -p "$stage/lib/pkgconfig" "$stage/include"
  cp "$work/build/zlib/libzlibstatic.a" "$stage/lib/libz.a"
  cp "$(src zlib)/zlib.h" "$work/build/zlib/zconf.h" "$stage/include/"
  local zlib_version
  zlib_version=$(sed -n 's/^#define ZLIB_VERSION "\(.*\)"/\1/p' "$stage/include/zlib.h")
  cat >"$stage/lib/pkgconfig/zlib.pc" <<PC
prefix=$stage
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: zlib
Description: zlib compression library
Version: $zlib_version
Libs: -L\${libdir} -lz
Cflags: -I\${includedir}
PC
  echo "build_win_deps: zlib built in $((SECONDS - t0)) s" >&2
}
png() {
  zlib
  build libpng "$(src libpng1.6)" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DZLIB_LIBRARY="$stage/lib/libz.a" -DZLIB_INCLUDE_DIR="$stage/include"
}
fonts() {
  # FreeType: static, linked into SDL2_ttf.dll; only what TrueType fonts need.
  build freetype "$(src freetype)" -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=ON \
    -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  # HarfBuzz: static, linked into SDL2_ttf.dll, which shapes text with it as
  # Debian's SDL2_ttf does (the glyphs then sit where they sit on Linux). Only
  # the library and its FreeType functions: no subsetter, no tools, no glib/ICU.
  # Its locks are Windows' own (no pthreads), so the DLL needs no winpthread DLL.
  build harfbuzz "$(src harfbuzz)" -DBUILD_SHARED_LIBS=OFF -DHB_HAVE_FREETYPE=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_Threads=ON \
    -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF \
    -DHB_HAVE_GOBJECT=OFF -DHB_HAVE_GRAPHITE2=OFF -DHB_HAVE_UNISCRIBE=OFF -DHB_HAVE_GDI=OFF \
    -DHB_HAVE_DIRECTWRITE=OFF
}
spawn "zlib/libpng" png
spawn "FreeType/HarfBuzz" fonts
# SDL2: the DLL, without the parts the game does not use. No renderer: the game
# draws into the window's surface with framebuffer acceleration turned off,
# which on Windows is GDI's. The joystick drivers (HIDAPI among them) and
# haptic stay as they are.
spawn SDL2 build sdl2 "$(src libsdl2)" -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF \
  -DSDL_VULKAN=OFF -DSDL_OPENGLES=OFF -DSDL_SENSOR=OFF -DSDL_LOCALE=OFF -DSDL_DISKAUDIO=OFF \
  -DSDL_RENDER=OFF -DSDL2_DISABLE_SDL2MAIN=OFF
wait_all 'the prefix is not marked complete'
spawn SDL2_ttf build sdl2_ttf "$(src libsdl2-ttf)" -DBUILD_SHARED_LIBS=ON -DSDL2TTF_SAMPLES=OFF \
  -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -Dharfbuzz_LIBRARY="$stage/lib/libharfbuzz.a" \
  -Dharfbuzz_INCLUDE_PATH="$stage/include/harfbuzz" -Dharfbuzz_LINK_LIBRARIES="$stage/lib/libfreetype.a"
spawn SDL2_image build sdl2_image "$(src libsdl2-image)" -DBUILD_SHARED_LIBS=ON -DSDL2IMAGE_SAMPLES=OFF \
  -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=OFF \
  -DSDL2IMAGE_BACKEND_WIC=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNG_SAVE=ON \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF \
  -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
  -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF \
  -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF \
  -DPNG_LIBRARY="$stage/lib/libpng16.a" -DPNG_PNG_INCLUDE_DIR="$stage/include" \
  -DZLIB_LIBRARY="$stage/lib/libz.a" -DZLIB_INCLUDE_DIR="$stage/include"
wait_all 'the prefix is not marked complete'

# The licence of every library the DLLs carry, for the zip.
mkdir -p "$stage/licenses"
cp "$(src libsdl2)/LICENSE.txt" "$stage/licenses/SDL2.txt"
cp "$(src libsdl2-ttf)/LICENSE.txt" "$stage/licenses/SDL2_ttf.txt"
cp "$(src libsdl2-image)/LICENSE.txt" "$stage/licenses/SDL2_image.txt"
cp "$(src freetype)/docs/FTL.TXT" "$stage/licenses/FreeType.txt"
cp "$(src harfbuzz)/COPYING" "$stage/licenses/HarfBuzz.txt"
cp "$(src libpng1.6)/LICENSE" "$stage/licenses/libpng.txt"
sed -n '/Copyright notice/,/^$/p;/(C) 1995/,/madler/p' "$(src zlib)/README" >"$stage/licenses/zlib.txt"
[ -s "$stage/licenses/zlib.txt" ] || cp "$(src zlib)/README" "$stage/licenses/zlib.txt"
awk '{ print $1, $2 }' <<<"$sources" >"$stage/versions.txt"

touch "$prefix/.complete"
rm -rf "$work"
echo "build_win_deps: done in $((SECONDS - t_start)) s" >&2
echo "$prefix"
