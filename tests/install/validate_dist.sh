#!/usr/bin/env bash
# The files under dist/: the desktop entry and the AppStream data pass their
# validators (desktop-file-validate, appstreamcli), the window class the game
# sets is the desktop entry's, and the man page renders without warnings.
# Skipped (exit 77) with a note when the validators or groff are not
# installed (scripts/setup.sh installs them).
set -euo pipefail
DIST=$1
missing=()
command -v desktop-file-validate >/dev/null || missing+=(desktop-file-utils)
command -v appstreamcli >/dev/null || missing+=(appstream)
command -v groff >/dev/null || missing+=(groff-base)
if [ ${#missing[@]} -gt 0 ]; then
  echo "dist_validate: SKIPPED: the validators are missing; install ${missing[*]} (scripts/setup.sh does)"
  exit 77
fi
fail() { echo "dist_validate: $*" >&2; exit 1; }
desktop-file-validate "$DIST/tidemarrow.desktop" || fail "desktop entry"
appstreamcli validate --no-net --pedantic "$DIST/tidemarrow.metainfo.xml" || fail "AppStream data"
grep -qx 'StartupWMClass=tidemarrow' "$DIST/tidemarrow.desktop" || fail "StartupWMClass is not tidemarrow"
grep -qx 'Categories=Game;ArcadeGame;' "$DIST/tidemarrow.desktop" || fail "Categories"
grep -q '<launchable type="desktop-id">tidemarrow.desktop</launchable>' "$DIST/tidemarrow.metainfo.xml" ||
  fail "the AppStream data does not launch tidemarrow.desktop"
warnings=$(groff -man -ww -z "$DIST/tidemarrow.6" 2>&1) || fail "man page: groff failed: $warnings"
[ -z "$warnings" ] || fail "man page: $warnings"
echo "dist_validate: ok"
