#!/usr/bin/env bash
# Packs the Windows zip: the exe, the DLLs it needs, the data made by a native
# build, the read-me and the licence of every library shipped. Refuses a zip
# whose exe or DLLs import a DLL that is neither shipped nor part of Windows
# (a MinGW runtime DLL left out, say).
#
#   scripts/windows/package.sh WIN_BUILD NATIVE_BUILD DEPS_PREFIX OUT_DIR
#
# Prints the zip's path: OUT_DIR/Tidemarrow-<version>-win64.zip.
set -euo pipefail
win=$(cd "$1" && pwd)
native=$(cd "$2" && pwd)
deps=$(cd "$3" && pwd)
out=$(mkdir -p "$4" && cd "$4" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
version=$(head -n 1 "$root/VERSION")
[ -n "$version" ] || { echo "package: no version in VERSION" >&2; exit 1; }
name="Tidemarrow-$version-win64"
stage="$win/package/$name"
rm -rf "$win/package"
mkdir -p "$stage/licenses"

cp "$win/tidemarrow.exe" "$stage/"
for dll in SDL2.dll SDL2_ttf.dll SDL2_image.dll; do cp "$deps/bin/$dll" "$stage/"; done
x86_64-w64-mingw32-strip "$stage"/*.exe "$stage"/*.dll
for d in graphics sounds fonts; do
  [ -d "$native/$d" ] || { echo "package: $native/$d is missing (build the native game first)" >&2; exit 1; }
  cp -r "$native/$d" "$stage/"
done
rm -f "$stage/graphics/icon.bmp.d"
sed 's/$/\r/' "$root/dist/windows/README.txt" | sed "s/@VERSION@/$version/" >"$stage/README.txt"
for f in "$deps"/licenses/*.txt; do sed 's/\r\?$/\r/' "$f" >"$stage/licenses/$(basename "$f")"; done
sed 's/$/\r/' /usr/share/doc/fonts-liberation2/copyright >"$stage/licenses/LiberationSans-font.txt"

# Every DLL imported must be shipped or be one of Windows' own.
system_dlls=" advapi32.dll gdi32.dll imm32.dll kernel32.dll msvcrt.dll ole32.dll oleaut32.dll
  setupapi.dll shell32.dll user32.dll version.dll winmm.dll cfgmgr32.dll hid.dll dinput8.dll
  dxgi.dll d3d9.dll d3d11.dll d3d12.dll opengl32.dll xinput1_4.dll xinput9_1_0.dll comdlg32.dll
  ws2_32.dll shlwapi.dll bcrypt.dll ntdll.dll "
system_dlls=" $(echo $system_dlls) "
missing=0
for binary in "$stage"/*.exe "$stage"/*.dll; do
  for dll in $(x86_64-w64-mingw32-objdump -p "$binary" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z'); do
    case "$dll" in api-ms-win-*) continue ;; esac
    if [ -e "$stage/$dll" ] || ls "$stage" | tr 'A-Z' 'a-z' | grep -qx "$dll"; then continue; fi
    [[ "$system_dlls" == *" $dll "* ]] && continue
    echo "package: $(basename "$binary") needs $dll, which is neither shipped nor part of Windows" >&2
    missing=1
  done
done
[ $missing = 0 ] || exit 1

rm -f "$out/$name.zip"
(cd "$win/package" && zip -q -X -r "$out/$name.zip" "$name")
echo "$out/$name.zip"
