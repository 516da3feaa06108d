#!/usr/bin/env bash
# The Windows build under wine, against the Linux build: the file interface's
# table of cases (tests/files/file_cases.h) passes; every committed demo
# replays to its expected trace; a scripted game's trace and screenshots, the
# plain command-line answers (--help, --version, a bad option), a damaged
# picture and a saved-then-read high-score table come out byte for byte as on
# Linux; the zip, unpacked into an empty folder, runs (no missing DLL) and
# keeps the player's files in %APPDATA%\Tidemarrow, also under a non-ASCII
# user folder; in a window on Xvfb the story's first page is shown and the
# close box ends the game with exit code 0; the options screen's changes are
# saved in %APPDATA%\Tidemarrow and read back by the next game.
#
#   tests/wine/wine_check.sh WIN_BUILD NATIVE_BUILD ZIP
#
# NATIVE_BUILD holds the Linux game, its data and x_close. Each run uses a
# temporary wine prefix (WINEDEBUG=-all); the time its set-up takes is shown.
set -euo pipefail
win=$(cd "$1" && pwd)
native=$(cd "$2" && pwd)
zip=$(realpath "$3")
src=$(cd "$(dirname "$0")/../.." && pwd)
exe="$win/tidemarrow.exe"
linux="$native/tidemarrow"
for f in "$exe" "$win/files_table.exe" "$linux" "$native/tests/x_close" "$zip"; do
  [ -e "$f" ] || { echo "wine_check: $f is missing"; exit 1; }
done

work=$(mktemp -d)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml="
export SDL_AUDIODRIVER=dummy
xvfb_pid=""
cleanup() {
  wineserver -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# One display for every wine run: wine itself wants one.
exec 9>"$work/display"
Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"

t0=$SECONDS
wineboot -i >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log"; exit 1; }
echo "wine_check: wine prefix ready in $((SECONDS - t0)) s"

failed=0
pass() { echo "ok   $1"; }
fail() {
  echo "FAIL $1"
  failed=$((failed + 1))
}

# The file interface's Windows twin against the table both twins pass
# (tests/files/file_cases.h; the Linux build runs it in test_files).
if (cd "$win" && wine ./files_table.exe) >"$work/files_table.out" 2>&1; then
  pass "the file interface's table of cases ($(grep -c '^ok ' "$work/files_table.out") cases)"
else
  sed 's/^/     /' "$work/files_table.out"
  fail "the file interface's table of cases"
fi

# A run folder holding the native build's data (copied, so a test may damage it).
new_run() {
  rm -rf "$work/$1"
  mkdir -p "$work/$1"
  cp -r "$native/graphics" "$native/sounds" "$native/fonts" "$work/$1/"
}

# Runs the Windows and the Linux game with the same arguments, each in its own
# copy of folder $1, and records exit code, output and error lines (the
# console's CR LF line ends made LF).
both() {
  local dir=$1
  shift
  local code
  for system in win linux; do
    rm -rf "$work/$dir.$system"
    cp -r "$work/$dir" "$work/$dir.$system"
    code=0
    if [ $system = win ]; then
      (cd "$work/$dir.$system" && wine "$exe" "$@") >"$work/$dir.$system.out" 2>"$work/$dir.$system.err" || code=$?
    else
      (cd "$work/$dir.$system" && HOME="$work/home" XDG_DATA_HOME="$work/home/data" \
        XDG_CONFIG_HOME="$work/home/config" "$linux" "$@") \
        >"$work/$dir.$system.out" 2>"$work/$dir.$system.err" || code=$?
    fi
    echo "$code" >"$work/$dir.$system.code"
    sed -i 's/\r$//' "$work/$dir.$system.out" "$work/$dir.$system.err"
  done
}

# True when file $2 (relative to the run folder $1) is the same on both.
same_file() {
  cmp -s "$work/$1.win/$2" "$work/$1.linux/$2" || {
    echo "     $2 differs:"
    cmp "$work/$1.win/$2" "$work/$1.linux/$2" 2>&1 | head -3 | sed 's/^/     /'
    return 1
  }
}

# True when exit code, output and error lines of run $1 are the same on both.
same_answers() {
  local what ok=0
  for what in code out err; do
    if ! cmp -s "$work/$1.win.$what" "$work/$1.linux.$what"; then
      echo "     $what differs:"
      diff "$work/$1.linux.$what" "$work/$1.win.$what" | head -10 | sed 's/^/     /'
      ok=1
    fi
  done
  return $ok
}

# --- The committed demos replay headless to their expected traces. -----------
new_run demo
for demo in "$src"/demos/*.demo; do
  name=$(basename "$demo" .demo)
  cp "$demo" "$work/demo/"
  gzip -dc "$src/demos/$name.expected.jsonl.gz" >"$work/$name.expected.jsonl"
  if (cd "$work/demo" && wine "$exe" --headless --replay "$name.demo" --trace "$name.jsonl") \
    >"$work/$name.out" 2>&1 && cmp -s "$work/$name.expected.jsonl" "$work/demo/$name.jsonl"; then
    pass "demo $name replays to its expected trace ($(wc -l <"$work/$name.expected.jsonl") passes)"
  else
    fail "demo $name"
    cat "$work/$name.out"
    cmp "$work/$name.expected.jsonl" "$work/demo/$name.jsonl" 2>&1 | head -3 || true
  fi
done

# --- A scripted game: the same trace and screenshots. --------------------------
for script in lose_level_1 win_level_1; do
  seed=$(sed -n 's/^# seed: *//p' "$src/demos/$script.script")
  new_run "game_$script"
  cp "$src/demos/$script.script" "$work/game_$script/keys"
  # The last picture: within the game (win_level_1 ends after 509 passes).
  last=40000ms
  [ "$script" = win_level_1 ] && last=500
  both "game_$script" --headless --seed "${seed:-1}" --script keys --trace trace.jsonl \
    --screenshot 1:a.png --screenshot 200:b.png --screenshot 9000ms:c.png --screenshot "$last:d.png"
  ok=0
  same_answers "game_$script" || ok=1
  for f in trace.jsonl a.png b.png c.png d.png highscores.dat; do same_file "game_$script" "$f" || ok=1; done
  [ $ok = 0 ] && pass "scripted game $script: trace, screenshots and saved table as on Linux" ||
    fail "scripted game $script"
done

# --- The saved table reads back: a second game starts from it. -----------------
for system in win linux; do
  rm -rf "$work/again.$system"
  cp -r "$work/game_lose_level_1.$system" "$work/again.$system"
  rm -f "$work/again.$system/trace.jsonl"
done
if grep -q '^[1-9]' "$work/game_lose_level_1.win/highscores.dat"; then
  top=$(head -1 "$work/game_lose_level_1.win/highscores.dat")
  (cd "$work/again.win" && wine "$exe" --headless --seed 5 --script keys --trace trace.jsonl) >/dev/null 2>&1 || true
  (cd "$work/again.linux" && "$linux" --headless --seed 5 --script keys --trace trace.jsonl) >/dev/null 2>&1 || true
  if same_file again trace.jsonl && head -1 "$work/again.win/trace.jsonl" | grep -q "\"high_scores\":\[$top,"; then
    pass "the saved high-score table reads back ($top on top from the first pass)"
  else
    fail "the saved high-score table reads back"
  fi
else
  fail "the scripted game saved no high score to read back"
fi

# --- Command line answers. ---------------------------------------------------------
new_run cli
for args in "--help" "--version" "--bogus" "--seed x" "--screenshot nothing"; do
  # shellcheck disable=SC2086
  both cli $args
  same_answers cli && pass "tidemarrow $args: as on Linux (exit $(cat "$work/cli.win.code"))" ||
    fail "tidemarrow $args"
done
[ "$(cat "$work/cli.win.code")" = 2 ] || fail "a bad option exits 2"

# --- A damaged picture: refused the same way. ------------------------------------
new_run damaged
head -c 300 "$native/graphics/water1.bmp" >"$work/damaged/graphics/water1.bmp"
printf 'BM\377\377\377\177' >"$work/damaged/graphics/boat1.bmp"
# The refusal screen runs no game passes: the picture is taken by the clock.
both damaged --headless --seed 3 --max-frames 400 --trace trace.jsonl --screenshot 9000ms:a.png
ok=0
same_answers damaged || ok=1
for f in trace.jsonl a.png; do same_file damaged "$f" || ok=1; done
[ $ok = 0 ] && pass "damaged pictures: same messages, trace and screenshots as on Linux" ||
  fail "damaged pictures"

# --- The zip in an empty folder, the player's files in %APPDATA%. --------------------
# Unpacked under a non-ASCII folder name, so that the exe's own folder, the
# data folder and the trace file go through the wide-character API. (wine
# sets %APPDATA% from its own registry: the table is looked for there.)
unpacked="$work/Jörg Ærøskøbing"
mkdir -p "$unpacked" "$work/empty"
(cd "$unpacked" && unzip -q "$zip")
top=$(find "$unpacked" -name tidemarrow.exe -printf '%h\n' | head -1)
appdata=$(wine cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')
appdata_unix=$(winepath -u "$appdata" 2>/dev/null)
rm -rf "$appdata_unix/Tidemarrow"
cp "$src/demos/lose_level_1.script" "$work/empty/keys"
code=0
(cd "$work/empty" && wine "$top/tidemarrow.exe" --headless --seed 5 --script keys \
  --trace "spår.jsonl") >"$work/zip.out" 2>&1 || code=$?
if [ $code = 0 ] && cmp -s "$work/empty/spår.jsonl" "$work/game_lose_level_1.linux/trace.jsonl"; then
  pass "the unpacked zip runs from an empty folder under a non-ASCII name, its trace as on Linux"
else
  fail "the unpacked zip (exit $code)"
  head -5 "$work/zip.out"
fi
if cmp -s "$appdata_unix/Tidemarrow/highscores.dat" "$work/game_lose_level_1.linux/highscores.dat"; then
  pass "the high scores saved in %APPDATA%\\Tidemarrow, as on Linux"
else
  fail "the high scores in %APPDATA%\\Tidemarrow ($appdata_unix)"
  ls -la "$appdata_unix/Tidemarrow" "$work/empty" 2>&1 | head
fi

# --- The window on Xvfb: the story's first page, then the close box. ----------------
new_run window
# The page as the Windows game saves it headless (its text drawn by this
# build's SDL2_ttf; the scripted games above compare it with Linux's).
(cd "$work/window" && wine "$exe" --headless --seed 3 --max-ms 12000 --screenshot 12000ms:page1.png) \
  >/dev/null 2>&1 || true
printf '30000ms down SPACE\n30100ms up SPACE\n' >"$work/window/keys"
(cd "$work/window" && wine "$exe" --seed 3 --script keys --scale 1) \
  >"$work/window.out" 2>&1 &
game_pid=$!
id=""
shown=0
for _ in $(seq 240); do
  [ -z "$id" ] && id=$(xdotool search --onlyvisible --name '^Tidemarrow$' 2>/dev/null | head -n1 || true)
  if [ -n "$id" ] && import -window "$id" "$work/window/shot.png" 2>/dev/null; then
    # The window's client area, compared pixel for pixel with the picture the
    # game saves of the same page.
    diff=$(compare -metric AE "$work/window/shot.png" "$work/window/page1.png" null: 2>&1 || true)
    if [ "$diff" = 0 ]; then shown=1; break; fi
  fi
  sleep 0.25
done
if [ $shown = 1 ]; then
  pass "the window shows the story's first page as the game saves it"
else
  fail "the window did not show the story's first page (last difference: ${diff:-no window})"
fi
# close_window: clicks the close box of window $id and waits up to a minute
# for $game_pid to end; sets code to its exit code ("timeout" when it did not
# end or no window came, and then ends it).
close_window() {
  code=timeout
  if [ -n "$id" ]; then
    "$native/tests/x_close" "$id"
    for _ in $(seq 600); do
      if ! kill -0 "$game_pid" 2>/dev/null; then
        code=0
        wait "$game_pid" || code=$?
        break
      fi
      sleep 0.1
    done
  fi
  [ "$code" = timeout ] && kill "$game_pid" 2>/dev/null
  return 0
}
close_window
[ "$code" = 0 ] && pass "the close box ends the game with exit code 0" ||
  { fail "the close box (exit $code)"; cat "$work/window.out"; }

# --- The options screen: its changes saved in %APPDATA%\Tidemarrow, read back. --------
# Two unscripted games in the window (a scripted one reads no settings). In
# the first, F2 opens the options: fire rebound to F by pressing it, the
# volume one step down, fullscreen on; the close box. The settings file in
# %APPDATA%\Tidemarrow then holds the three. The second starts from that
# file: SPACE held into level 1, then F fires (a live shell in its trace), and
# the file is left as it was.
conf="$appdata_unix/Tidemarrow/tidemarrow.conf"
rm -f "$conf"
sets() { grep -Eq "^$1 = $2([[:space:]]|\$)" <(tr -d '\r' <"$conf"); }
new_run options
# options_game N: starts game N in the window, its trace in traceN.jsonl;
# sets game_pid and id (empty when no window came).
options_game() {
  (cd "$work/options" && wine "$exe" --seed 3 --scale 1 --trace "trace$1.jsonl") \
    >"$work/options$1.out" 2>&1 &
  game_pid=$!
  id=""
  for _ in $(seq 240); do
    id=$(xdotool search --onlyvisible --name '^Tidemarrow' 2>/dev/null | head -n1 || true)
    [ -n "$id" ] && break
    sleep 0.25
  done
  [ -n "$id" ] && xdotool windowfocus --sync "$id" 2>/dev/null || true
}
# Closes game N's window; true when it ended with exit code 0.
end_options_game() {
  close_window
  [ "$code" = 0 ] || { echo "     game $1: exit $code"; tail -n 5 "$work/options$1.out" | sed 's/^/     /'; }
  [ "$code" = 0 ]
}
# Waits up to $1 seconds for a condition.
within() {
  local limit=$1
  shift
  for _ in $(seq $((limit * 4))); do "$@" && return 0; sleep 0.25; done
  return 1
}
changes_saved() { sets key_fire F && sets volume 90 && sets fullscreen yes; }
options_game 1
if [ -n "$id" ] && within 60 test -s "$conf"; then
  xdotool key --delay 200 F2 Return Down Down Down Down Return f Escape Down Return Left Escape \
    Down Return Return Escape Escape
  within 30 changes_saved || true
fi
if end_options_game 1 && changes_saved; then
  pass "the options screen's changes saved in %APPDATA%\\Tidemarrow"
else
  fail "the options screen's changes in %APPDATA%\\Tidemarrow ($conf):"
  sed 's/^/     /' "$conf" 2>/dev/null | grep -E 'key_fire|volume =|fullscreen =' || echo "     (no file)"
fi
cp "$conf" "$work/options/saved.conf" 2>/dev/null || true
# The trace so far: while the game runs it grows in its temporary.
trace2() { cat "$work/options/trace2.jsonl" "$work/options/trace2.jsonl".tmp.* 2>/dev/null || true; }
live_shell() { [ "$(trace2 | grep -c '"shells":\[[^]]*"live":1')" -gt 0 ]; }
has_pass() { [ -n "$(trace2 | head -c1)" ]; }
options_game 2
fired=0
if [ -n "$id" ]; then
  xdotool keydown space
  within 90 has_pass || true
  xdotool keyup space
  live_shell && echo "     a shell before F was pressed"
  if ! live_shell; then
    xdotool keydown f
    within 30 live_shell && fired=1
    xdotool keyup f
  fi
fi
if end_options_game 2 && [ $fired = 1 ] && cmp -s "$conf" "$work/options/saved.conf"; then
  pass "the saved settings read back: F fires, the file as it was"
else
  fail "the saved settings read back (fired: $fired)"
fi

[ $failed = 0 ] || { echo "wine_check: $failed checks failed"; exit 1; }
echo "wine_check: all checks passed"
