#!/usr/bin/env bash
# Builds the web version into OUT (index.html, touch.js, tidemarrow.js,
# .wasm.gz, .data.gz, the icons, manifest.webmanifest and the service worker
# sw.js) from a native build folder that holds the game's data and icons;
# with ZIP_DIR, also packs OUT as ZIP_DIR/Tidemarrow-<version>-web.zip.
#
#   scripts/web/build.sh NATIVE_BUILD OUT [ZIP_DIR]
#
# The libraries come from scripts/deps/build_web_deps.sh (built once, then
# cached); the compiler's work stays in OUT-cmake/.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
native=$(cd "$1" && pwd)
out=$2
# shellcheck source=../deps/web_env.sh
. "$root/scripts/deps/web_env.sh"
deps=$("$root/scripts/deps/build_web_deps.sh")
obj="$out-cmake"
emcmake cmake -S "$root/web" -B "$obj" -DCMAKE_BUILD_TYPE=Release -DTM_WEB_DEPS="$deps" \
  -DTM_NATIVE_BUILD="$native" >/dev/null
# The data file is packed at link time: a changed picture or sound relinks.
stamp="$obj/data.stamp"
sum=$(cd "$native" && find graphics sounds fonts -type f -print0 | sort -z | xargs -0 sha256sum | sha256sum)
if [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$sum" ]; then
  rm -f "$obj/tidemarrow.js"
fi
nice cmake --build "$obj" -j "${JOBS:-2}"
echo "$sum" >"$stamp"
mkdir -p "$out"
for f in index.html tidemarrow.js favicon.png; do
  cp "$obj/$f" "$out/$f.tmp"
  mv -f "$out/$f.tmp" "$out/$f"
done
# The code and the data go out gzipped (the page unpacks them): a plain static
# server then sends about a third of the bytes.
for f in tidemarrow.wasm tidemarrow.data; do
  if [ ! -f "$obj/$f.gz" ] || [ "$obj/$f" -nt "$obj/$f.gz" ]; then
    gzip -9 -n -c "$obj/$f" >"$obj/$f.gz.tmp"
    mv -f "$obj/$f.gz.tmp" "$obj/$f.gz"
  fi
  cp "$obj/$f.gz" "$out/$f.gz.tmp"
  mv -f "$out/$f.gz.tmp" "$out/$f.gz"
  rm -f "$out/$f"
done
# The page's own files and the icons an installed page shows (drawn from the
# desktop icons: 192 and 512 pixels are the sizes phones ask for).
for f in touch.js manifest.webmanifest; do
  cp "$root/web/$f" "$out/$f.tmp"
  mv -f "$out/$f.tmp" "$out/$f"
done
icon256="$native/icons/hicolor/256x256/apps/tidemarrow.png"
cp "$icon256" "$out/icon-256.png"
convert "$icon256" -filter point -resize 512x512 -strip "$out/icon-512.png"
convert "$icon256" -filter lanczos -resize 192x192 -strip "$out/icon-192.png"
# The service worker: the build's version (a hash of all its files) and each
# file's sha256 in front of web/sw.js. A new build is a new version, kept
# whole beside the old until it takes over.
files=(index.html touch.js tidemarrow.js tidemarrow.wasm.gz tidemarrow.data.gz favicon.png
  manifest.webmanifest icon-192.png icon-256.png icon-512.png)
sums=$(cd "$out" && sha256sum "${files[@]}")
version=$(echo "$sums" | sha256sum | cut -c1-16)
{
  echo "// Written by scripts/web/build.sh: this build's files."
  echo "const BUILD = {"
  echo "  version: '$version',"
  echo "  files: {"
  echo "$sums" | while read -r sum name; do echo "    '$name': '$sum',"; done
  echo "  },"
  echo "};"
  cat "$root/web/sw.js"
} >"$out/sw.js.tmp"
mv -f "$out/sw.js.tmp" "$out/sw.js"
echo "web build: $out ($(du -sh "$out" | cut -f1), version $version)"

# The release: the folder as it is, for any static host.
if [ $# -ge 3 ]; then
  name="Tidemarrow-$(cat "$root/VERSION")-web"
  zip_dir=$(cd "$3" && pwd)
  stage="$(cd "$obj" && pwd)/package"
  rm -rf "$stage" "$zip_dir/$name.zip.tmp"
  mkdir -p "$stage/$name"
  cp "$out/sw.js" "$stage/$name/"
  (cd "$out" && cp "${files[@]}" "$stage/$name/")
  (cd "$stage" && zip -q -X -r "$zip_dir/$name.zip.tmp" "$name")
  size=$(stat -c %s "$zip_dir/$name.zip.tmp")
  if [ "$size" -ge $((8 * 1024 * 1024)) ]; then
    echo "web build: $name.zip is $size bytes, over the 8 MB a download may take" >&2
    exit 1
  fi
  mv -f "$zip_dir/$name.zip.tmp" "$zip_dir/$name.zip"
  echo "web release: $zip_dir/$name.zip ($size bytes)"
fi
