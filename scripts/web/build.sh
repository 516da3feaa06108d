#!/usr/bin/env bash
# Builds the web version into OUT (index.html, tidemarrow.js, .wasm.gz,
# .data.gz, favicon.png) from a native build folder that holds the game's data.
#
#   scripts/web/build.sh NATIVE_BUILD OUT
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
echo "web build: $out ($(du -sh "$out" | cut -f1))"
