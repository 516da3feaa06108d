#!/usr/bin/env bash
# make deb: builds build/tidemarrow_<version>_<arch>.deb with debian/rules
# (CMake in build-deb/, installed with the Debian games layout, then
# debhelper: stripped, compressed, Depends from dpkg-shlibdeps).
# The package's version is debian/changelog's, which must be the game's own.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
fail() { echo "deb: $*" >&2; exit 1; }

scripts/deb/setup.sh
game_version=$(head -n 1 VERSION)
package_version=$(dpkg-parsechangelog -SVersion)
[ -n "$game_version" ] || fail "no version in VERSION"
[ "$package_version" = "$game_version" ] ||
  fail "debian/changelog is at $package_version, the game at $game_version: add a changelog entry"

out=${TM_DEB_DESTDIR:-build}
mkdir -p "$out"
rm -f "$out"/tidemarrow_*.deb
DEB_BUILD_OPTIONS="parallel=${JOBS:-$(nproc)} ${DEB_BUILD_OPTIONS:-}" TM_DEB_DESTDIR="$out" debian/rules binary
# The staging tree goes; build-deb/ stays for the next build.
dh_clean
deb="$out/tidemarrow_${package_version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "debian/rules made no $deb"
echo "deb: $deb"
