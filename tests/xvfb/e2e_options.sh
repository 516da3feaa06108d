#!/usr/bin/env bash
# The options screen in a real window, across a restart, under a window
# manager. First run: into level 1, P pauses, F2 opens the options over the
# pause; fire is rebound to F by pressing it, the volume goes one step down,
# fullscreen is switched on; the menu closes, P resumes, the close box quits.
# The settings file then holds the three. Second run, on the same settings
# file: the window starts fullscreen, Up (fire's old key) fires nothing, F
# fires (a live shell in the trace), and the volume is the one set (one step
# below the top, as the Sound section shows it).
set -euo pipefail
GAME=$1 X_CLOSE=$2
source "$(dirname "$0")/xvfb_env.sh"
start_wm
fail() {
  echo "e2e_options: $*" >&2
  for log in "$WORK"/run*.log; do
    [ -e "$log" ] && { echo "--- $log" >&2; tail -n 20 "$log" >&2; }
  done
  exit 1
}
conf="$XDG_CONFIG_HOME/tidemarrow/tidemarrow.conf"
title() { xdotool getwindowname "$1"; }
# Waits up to 30 s (a loaded machine answers slowly) for a condition.
wait_for() {
  local what=$1
  shift
  for _ in $(seq 600); do "$@" && return 0; sleep 0.05; done
  fail "waited in vain for $what"
}
# The settings file sets $1 to $2 (a comment may follow).
sets() { grep -Eq "^$1 = $2([[:space:]]|\$)" "$conf"; }
titled() { [ "$(title "$1")" = "$2" ]; }
fullscreen() { xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN; }
# Keys to the window, a little apart (each is a key going down and up).
keys() { xdotool key --delay 150 "$@"; }
# The passes of a trace whose shells include a live one.
live_shells() { trace_text "$1" | grep -c '"shells":\[[^]]*"live":1' || true; }
live_shell_in() { [ "$(live_shells "$1")" -gt 0 ]; }

# Starts a run (unscripted, so that it reads and writes the settings file)
# with its trace and ticks in $WORK/$1; holds SPACE through the story and the
# first briefing until level 1 is under way. Sets GAME_PID and ID.
start_run() {
  local dir="$WORK/$1"
  ticks "$dir"
  "$GAME" --scale 1 --seed 3 --trace "$dir/trace.jsonl" "${TICKS[@]}" >"$WORK/$1.log" 2>&1 &
  GAME_PID=$!
  ID=$(wait_window "$GAME_PID" "$WORK/$1.log") || fail "$1: no window"
  xdotool windowactivate --sync "$ID" 2>/dev/null || xdotool windowfocus --sync "$ID"
  xdotool keydown space
  wait_until "$GAME_PID" "$dir" "level 1" has_passes "$dir/trace.jsonl" 2 ||
    fail "$1: level 1 did not start"
  xdotool keyup space
  wait_until "$GAME_PID" "$dir" "10 passes of level 1" has_passes "$dir/trace.jsonl" 10 ||
    fail "$1: level 1 did not get going"
}

quit_run() {
  "$X_CLOSE" "$ID"
  wait_exit "$GAME_PID" 60
  GAME_PID=
  [ "$EXIT_CODE" = 0 ] || fail "$1: exit code $EXIT_CODE after the close box"
}

# --- First run: the changes -------------------------------------------------
start_run run1
[ -f "$conf" ] || fail "no settings file written on the first run"
sets key_fire Up && sets volume 100 &&
  sets fullscreen no || fail "first settings file: $(cat "$conf")"
fullscreen "$ID" && fail "the first run started fullscreen"
keys p
wait_for "the pause" titled "$ID" "Tidemarrow (paused)"
keys F2
# Controls, fire (the fifth row), F as its key, back to the top.
keys Return Down Down Down Down Return f Escape
# Sound, one step down, back to the top.
keys Down Return Left Escape
# Picture, fullscreen on.
keys Down Return Return
wait_for "fullscreen" fullscreen "$ID"
# Back to the top, and out of the menu: still paused by P until P again.
keys Escape Escape
sleep 0.5
titled "$ID" "Tidemarrow (paused)" || fail "closing the options ended P's pause"
held=$(passes_in "$WORK/run1/trace.jsonl")
keys p
wait_for "the end of the pause" titled "$ID" "Tidemarrow"
wait_until "$GAME_PID" "$WORK/run1" "passes after the pause" \
  has_passes "$WORK/run1/trace.jsonl" $((held + 6)) || fail "run1: the game did not resume"
quit_run run1
sets key_fire F || fail "fire's key not saved: $(cat "$conf")"
sets volume 90 || fail "the volume not saved: $(cat "$conf")"
sets fullscreen yes || fail "fullscreen not saved: $(cat "$conf")"
[ "$(grep -c '^key_fire' "$conf")" = 1 ] || fail "fire's key written twice: $(cat "$conf")"

# --- Second run: the same settings file -----------------------------------------
start_run run2
trace="$WORK/run2/trace.jsonl"
wait_for "the window to start fullscreen" fullscreen "$ID"
[ "$(live_shells "$trace")" = 0 ] || fail "a shell before any key was pressed"
# Up, fire's old key, held for a while: no shell. (The trace is written in
# blocks of a few passes: the passes with Up held are all in it once 20 more
# have come.)
start_pass=$(passes_in "$trace")
xdotool keydown Up
wait_until "$GAME_PID" "$WORK/run2" "passes with Up held" has_passes "$trace" $((start_pass + 15)) ||
  fail "run2: the game stopped with Up held"
xdotool keyup Up
wait_until "$GAME_PID" "$WORK/run2" "passes after Up" has_passes "$trace" \
  $(($(passes_in "$trace") + 20)) || fail "run2: the game stopped after Up"
[ "$(live_shells "$trace")" = 0 ] || fail "Up still fires after fire went to F"
# F fires.
xdotool keydown f
GIVE_UP_MS=$(($(tick_ms "$WORK/run2") + 20000)) wait_until "$GAME_PID" "$WORK/run2" \
  "a live shell after F" live_shell_in "$trace" || fail "F did not fire"
xdotool keyup f

# The volume as set, one step below the top: from it one step left, then
# right and right again change the Sound section's picture, and a third step
# right (past the top) does not. (Each change shows "Saved" under the rows,
# so the pictures are compared after the first change.)
shot() { import -window root -depth 8 "rgb:$WORK/$1.rgb"; }
# Takes shot $1 once the picture has settled (two shots a moment apart agree).
settled_shot() {
  for _ in $(seq 60); do
    sleep 0.3
    shot "$1.before"
    sleep 0.2
    shot "$1"
    cmp -s "$WORK/$1.rgb" "$WORK/$1.before.rgb" && return 0
  done
  fail "the picture did not settle for $1"
}
keys F2 Down Return
wait_for "the options' pause" titled "$ID" "Tidemarrow (paused)"
keys Left
settled_shot step1
for step in 2 3 4; do
  keys Right
  settled_shot "step$step"
done
cmp -s "$WORK/step1.rgb" "$WORK/step2.rgb" && fail "a step left and right again showed no change"
cmp -s "$WORK/step2.rgb" "$WORK/step3.rgb" && fail "the saved volume was the top"
cmp -s "$WORK/step3.rgb" "$WORK/step4.rgb" || fail "the saved volume was more than one step below the top"
keys Escape Escape
wait_for "the end of the options' pause" titled "$ID" "Tidemarrow"
quit_run run2
sets volume 100 || fail "the volume the second run set, not saved: $(cat "$conf")"
echo "e2e_options: ok"
