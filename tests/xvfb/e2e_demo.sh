#!/usr/bin/env bash
# A game played in the real window under Xvfb, with keys sent by xdotool and
# the random numbers seeded from the clock, is recorded as a demo; replayed
# headless, the demo gives the very trace the window game wrote, pass for
# pass. Replayed in the window, it gives it again, takes about as long as the
# game did, and pays no heed to the keys pressed meanwhile. Keys are held for
# a number of the game's passes, not for a time.
set -euo pipefail
GAME=$1
source "$(dirname "$0")/xvfb_env.sh"

ticks "$WORK/rec"
"$GAME" --scale 1 --mute --record "$WORK/window.demo" --trace "$WORK/rec/window.jsonl" \
  "${TICKS[@]}" >"$WORK/out.log" 2>&1 &
GAME_PID=$!
id=$(wait_window "$GAME_PID")
# Keys go to the window with the focus, as a player's would.
xdotool windowfocus --sync "$id" 2>/dev/null || true

# A key held for N passes of the game (its trace is written in blocks, so a
# few more pass meanwhile): the game reads the keyboard's state once a pass.
passes() { passes_in "$WORK/rec/window.jsonl"; }
key() {
  local from
  from=$(passes)
  xdotool keydown "$1"
  wait_until "$GAME_PID" "$WORK/rec" "$2 passes with $1 held" \
    has_passes "$WORK/rec/window.jsonl" $((from + $2)) || { xdotool keyup "$1"; exit 1; }
  xdotool keyup "$1"
}

# SPACE held through the story and the briefing, until level 1 has run a few
# passes (they run inside the first pass; the trace starts with level 1):
# it does nothing in a level.
key space 5
# Level 1: sail right, drop a charge, turn the turret, sail left, and quit.
key x 15
key Down 2
key Left 8
key z 10
key Down 2
key Left 15
# Escape held until the game ends (after one more pass).
xdotool keydown Escape
wait_until "$GAME_PID" "$WORK/rec" "the end of the game after Escape" \
  eval '! kill -0 "$GAME_PID" 2>/dev/null' || { xdotool keyup Escape; cat "$WORK/out.log"; exit 1; }
xdotool keyup Escape
wait_exit "$GAME_PID" 30
GAME_PID=
mv "$WORK/rec/window.jsonl" "$WORK/window.jsonl"
[ "$EXIT_CODE" = 0 ] || { echo "window game: exit code $EXIT_CODE"; cat "$WORK/out.log"; exit 1; }

passes=$(wc -l <"$WORK/window.jsonl")
[ "$passes" -gt 20 ] || { echo "the window game ran only $passes passes"; exit 1; }
grep -q '"game_state":1' "$WORK/window.jsonl" || { echo "level 1 never started"; exit 1; }
# The keys reached the game: the destroyer moved.
# The keys sail right, then left for fewer passes; on a busy machine a key
# can stay down a few passes longer than asked, and the destroyer may end the
# game back where it started: what counts is that it sailed at all.
awk '/"game_state":1/ && !/"ship":\{"x":320,/ { moved = 1 } END { exit !moved }' \
  "$WORK/window.jsonl" || { echo "the destroyer never moved: no keys reached the window"; exit 1; }

"$GAME" --headless --replay "$WORK/window.demo" --trace "$WORK/replay.jsonl" 2>"$WORK/replay.log" || {
  echo "the replay failed:"; cat "$WORK/replay.log"; exit 1; }
if ! cmp -s "$WORK/window.jsonl" "$WORK/replay.jsonl"; then
  echo "the headless replay differs from the window game:"
  diff <(cut -c1-200 "$WORK/window.jsonl") <(cut -c1-200 "$WORK/replay.jsonl") | head -20
  exit 1
fi
# In the window: at the recorded pace, whatever keys are pressed. The pace
# is measured by the game's own steady clock (--trace-real-time), from its
# first pass to its last, against the recorded game clock over those passes.
ticks "$WORK/rep"
"$GAME" --scale 1 --mute --replay "$WORK/window.demo" --trace "$WORK/rep/window_replay.jsonl" \
  --trace-real-time "${TICKS[@]}" >"$WORK/window_replay.log" 2>&1 &
GAME_PID=$!
id=$(wait_window "$GAME_PID" "$WORK/window_replay.log")
xdotool windowfocus --sync "$id" 2>/dev/null || true
wait_until "$GAME_PID" "$WORK/rep" "level 1 in the window replay" \
  has_passes "$WORK/rep/window_replay.jsonl" 3 || exit 1
xdotool keydown x; sleep 0.5; xdotool keyup x
xdotool key Escape
wait_until "$GAME_PID" "$WORK/rep" "the end of the window replay" \
  eval '! kill -0 "$GAME_PID" 2>/dev/null' || exit 1
wait_exit "$GAME_PID" 30
GAME_PID=
[ "$EXIT_CODE" = 0 ] || { echo "window replay: exit code $EXIT_CODE"; cat "$WORK/window_replay.log"; exit 1; }
sed 's/,"real_us":[0-9]*}$/}/' "$WORK/rep/window_replay.jsonl" >"$WORK/window_replay.jsonl"
cmp -s "$WORK/window.jsonl" "$WORK/window_replay.jsonl" || {
  echo "the window replay differs from the window game"
  diff <(cut -c1-200 "$WORK/window.jsonl") <(cut -c1-200 "$WORK/window_replay.jsonl") | head -10
  exit 1; }
field() { sed -n "s/.*\"$1\":\([0-9]*\)[,}].*/\1/p"; }
played=$(($(tail -n1 "$WORK/window.jsonl" | field clock) - $(head -n1 "$WORK/window.jsonl" | field clock)))
elapsed=$((($(tail -n1 "$WORK/rep/window_replay.jsonl" | field real_us) - \
  $(head -n1 "$WORK/rep/window_replay.jsonl" | field real_us)) / 1000))
[ "$elapsed" -ge $((played * 9 / 10)) ] && [ "$elapsed" -le $((played + 10000)) ] || {
  echo "the window replay took $elapsed ms for $played ms of game"; exit 1; }

echo "e2e_demo: ok ($passes passes, $(stat -c %s "$WORK/window.demo") bytes of demo)"
