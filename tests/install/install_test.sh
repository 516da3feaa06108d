#!/usr/bin/env bash
# The installed game: `cmake --install` into a fresh prefix under DESTDIR lays
# out the executable, the data, the desktop entry, AppStream data, icons and
# man page; the installed game, started headless from / with a player's own
# XDG folders, finds its data, plays a few hundred passes with SPACE held (the
# level is lost and the high-score table shown), keeps its scores in
# $XDG_DATA_HOME/tidemarrow and writes nothing anywhere else. The installed
# desktop entry and AppStream data pass their validators.
set -euo pipefail
BUILD=$1
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() { echo "install_test: $*" >&2; exit 1; }

PREFIX=/opt/tidemarrow-install-test
DESTDIR="$WORK/stage" cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log" ||
  { cat "$WORK/install.log"; fail "cmake --install failed"; }
ROOT="$WORK/stage$PREFIX"

# Every picture and sound of the game's table of files.
DATA_FILES=$(grep -oE '"(graphics|sounds)/[A-Za-z0-9_.]+"' "$(dirname "$0")/../../game/data_files.h" |
  tr -d '"' | sed 's|^|share/tidemarrow/|')
[ -n "$DATA_FILES" ] || fail "no data files found in game/data_files.h"
# shellcheck disable=SC2086 # one file a word
for f in bin/tidemarrow $DATA_FILES \
  share/tidemarrow/fonts/LiberationSans-Regular.ttf \
  share/applications/tidemarrow.desktop \
  share/metainfo/io.github.tidemarrow.tidemarrow.metainfo.xml \
  share/man/man6/tidemarrow.6; do
  [ -f "$ROOT/$f" ] || fail "missing $f"
done
[ -x "$ROOT/bin/tidemarrow" ] || fail "bin/tidemarrow is not executable"
for n in 16 32 48 64 128 256; do
  png="$ROOT/share/icons/hicolor/${n}x${n}/apps/tidemarrow.png"
  [ -f "$png" ] || fail "missing icon ${n}x${n}"
  # The PNG header's width and height, big-endian at bytes 16 and 20.
  read -r w0 w1 w2 w3 h0 h1 h2 h3 < <(od -An -tu1 -j16 -N8 "$png")
  [ $(((w0 << 24) | (w1 << 16) | (w2 << 8) | w3)) = "$n" ] &&
    [ $(((h0 << 24) | (h1 << 16) | (h2 << 8) | h3)) = "$n" ] || fail "icon ${n}x${n} has another size"
done

# Played from / by a player with a home of their own.
mkdir -p "$WORK/home"
printf 'f1 down SPACE\n' >"$WORK/keys.txt"
(cd / && env HOME="$WORK/home" XDG_DATA_HOME="$WORK/home/data" XDG_CONFIG_HOME="$WORK/home/config" \
  "$ROOT/bin/tidemarrow" --headless --seed 1 --script "$WORK/keys.txt" --max-frames 500 \
  --trace "$WORK/trace.jsonl" --screenshot "30:$WORK/level.png") >"$WORK/out.log" 2>&1 ||
  { cat "$WORK/out.log"; fail "the installed game failed"; }
[ -s "$WORK/out.log" ] && { cat "$WORK/out.log"; fail "the installed game complained"; }
[ "$(wc -l <"$WORK/trace.jsonl")" = 500 ] || fail "the trace does not hold 500 passes"
grep -q '"game_state":1' "$WORK/trace.jsonl" || fail "level 1 never started"
# The level frame shows its pictures (a blank frame compresses to a few hundred bytes).
[ "$(stat -c %s "$WORK/level.png")" -gt 10000 ] || fail "the level frame is blank: no data found"
scores="$WORK/home/data/tidemarrow/highscores.dat"
[ -f "$scores" ] || fail "no high-score file in \$XDG_DATA_HOME/tidemarrow"
[ "$(grep -cE '^-?[0-9]+$' "$scores")" = 5 ] || fail "the high-score table was not written: $(cat "$scores")"
[ ! -e "$ROOT/share/tidemarrow/highscores.dat" ] || fail "high scores written into the data folder"
[ ! -e /highscores.dat ] || fail "high scores written into /"
[ ! -e "$WORK/home/config" ] || fail "a headless run wrote settings"
[ "$(ls -A "$WORK/home")" = data ] || fail "unexpected files in the home folder: $(ls -A "$WORK/home")"

if command -v desktop-file-validate >/dev/null && command -v appstreamcli >/dev/null; then
  desktop-file-validate "$ROOT/share/applications/tidemarrow.desktop" || fail "desktop entry"
  appstreamcli validate-tree --no-net "$ROOT" >"$WORK/appstream.log" 2>&1 ||
    { cat "$WORK/appstream.log"; fail "AppStream data"; }
else
  # Everything else was checked: ctest shows the test as skipped, not passed.
  echo "install_test: SKIPPED the installed files' validators: install desktop-file-utils and" \
    "appstream (scripts/setup.sh does); the rest passed"
  exit 77
fi
echo "install_test: ok"
