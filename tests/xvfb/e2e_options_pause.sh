#!/usr/bin/env bash
# The options screen is a pause, like P, and nothing more: a committed demo
# replayed in the window, once with the options opened in the middle of
# level 1 (moved about in, then closed) and once paused there with P,
# writes the same trace and the same screenshots, byte for byte, as its
# expected trace says. In both, the game's passes stop while it is paused.
set -euo pipefail
GAME=$1 DEMOS=$2
source "$(dirname "$0")/xvfb_env.sh"
DEMO=win_level_1
fail() {
  echo "e2e_options_pause: $*" >&2
  for log in "$WORK"/*.log; do
    [ -e "$log" ] && { echo "--- $log" >&2; tail -n 20 "$log" >&2; }
  done
  exit 1
}
title() { xdotool getwindowname "$1"; }
titled() { [ "$(title "$1")" = "$2" ]; }
wait_for() {
  local what=$1
  shift
  for _ in $(seq 600); do "$@" && return 0; sleep 0.05; done
  fail "waited in vain for $what"
}
keys() { xdotool key --delay 150 "$@"; }

# run NAME OPEN CLOSE...: replays the demo in the window; some 100 passes
# into level 1 presses OPEN, checks the passes stop, presses the CLOSE keys.
run() {
  local name=$1 open=$2 dir="$WORK/$1"
  shift 2
  ticks "$dir"
  "$GAME" --scale 1 --mute --replay "$DEMOS/$DEMO.demo" --trace "$dir/trace.jsonl" \
    --screenshot "200:$dir/pass200.png" --screenshot "450:$dir/pass450.png" "${TICKS[@]}" \
    >"$WORK/$name.log" 2>&1 &
  GAME_PID=$!
  local id
  id=$(wait_window "$GAME_PID" "$WORK/$name.log") || fail "$name: no window"
  xdotool windowfocus --sync "$id" 2>/dev/null || true
  wait_until "$GAME_PID" "$dir" "100 passes" has_passes "$dir/trace.jsonl" 100 ||
    fail "$name: the replay did not get going"
  keys "$open"
  wait_for "$name: the pause" titled "$id" "Tidemarrow (paused)"
  sleep 0.5
  local held
  held=$(trace_text "$dir/trace.jsonl" | wc -c)
  keys Down Return Escape
  sleep 1
  [ "$(trace_text "$dir/trace.jsonl" | wc -c)" = "$held" ] || fail "$name: the game ran on while paused"
  keys "$@"
  wait_for "$name: the end of the pause" titled "$id" "Tidemarrow"
  wait_until "$GAME_PID" "$dir" "the end of the replay" eval '! kill -0 "$GAME_PID" 2>/dev/null' ||
    fail "$name: the replay did not end"
  wait_exit "$GAME_PID" 30
  GAME_PID=
  [ "$EXIT_CODE" = 0 ] || fail "$name: exit code $EXIT_CODE"
}

# P, then (ignored by the pause) Down, Enter and Escape, then P again.
run pause p p
# F2 opens the options: Down, Enter and Escape go into the Sound section and
# back; Escape closes the options.
run options F2 Escape

zcat "$DEMOS/$DEMO.expected.jsonl.gz" >"$WORK/expected.jsonl"
for name in pause options; do
  cmp -s "$WORK/$name/trace.jsonl" "$WORK/expected.jsonl" || {
    diff <(cut -c1-160 "$WORK/$name/trace.jsonl") <(cut -c1-160 "$WORK/expected.jsonl") | head >&2
    fail "$name: the trace is not the demo's"
  }
done
for shot in pass200 pass450; do
  [ -s "$WORK/pause/$shot.png" ] || fail "no screenshot $shot"
  cmp -s "$WORK/pause/$shot.png" "$WORK/options/$shot.png" ||
    fail "$shot: the screenshots after P and after the options differ"
done
echo "e2e_options_pause: ok"
