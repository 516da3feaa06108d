#!/usr/bin/env bash
# A game played in the real window under Xvfb, with keys sent by xdotool and
# the random numbers seeded from the clock, is recorded as a demo; replayed
# headless, the demo gives the very trace the window game wrote, pass for
# pass. Replayed in the window, it gives it again, takes about as long as the
# game did, and pays no heed to the keys pressed meanwhile.
set -euo pipefail
GAME=$1
source "$(dirname "$0")/xvfb_env.sh"

"$GAME" --scale 1 --mute --record "$WORK/window.demo" --trace "$WORK/window.jsonl" \
  >"$WORK/out.log" 2>&1 &
GAME_PID=$!
id=$(wait_window)
# Keys go to the window with the focus, as a player's would.
xdotool windowfocus --sync "$id" 2>/dev/null || true

# Holds a key for a while: the game reads the keyboard's state once a frame.
key() { xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; }

# SPACE held through the story (about 12 seconds of pauses) and the
# briefing, with time to spare on a slow machine: it does nothing in a level.
key space 18
# Level 1: sail right, drop a charge, turn the turret, sail left, and quit
# (Escape again should the level be slow to come).
key x 0.6
key Down 0.1
sleep 0.4
key Left 0.3
key z 0.4
key Down 0.1
sleep 1
for _ in $(seq 10); do
  key Escape 0.2
  kill -0 "$GAME_PID" 2>/dev/null || break
  sleep 1
done
wait_exit "$GAME_PID" 30
GAME_PID=
[ "$EXIT_CODE" = 0 ] || { echo "window game: exit code $EXIT_CODE"; cat "$WORK/out.log"; exit 1; }

passes=$(wc -l <"$WORK/window.jsonl")
[ "$passes" -gt 20 ] || { echo "the window game ran only $passes passes"; exit 1; }
grep -q '"game_state":1' "$WORK/window.jsonl" || { echo "level 1 never started"; exit 1; }
# The keys reached the game: the destroyer moved.
grep -q '"ship":{"x":320,' <(tail -n1 "$WORK/window.jsonl") &&
  { echo "the destroyer never moved: no keys reached the window"; exit 1; }

"$GAME" --headless --replay "$WORK/window.demo" --trace "$WORK/replay.jsonl" 2>"$WORK/replay.log" || {
  echo "the replay failed:"; cat "$WORK/replay.log"; exit 1; }
if ! cmp -s "$WORK/window.jsonl" "$WORK/replay.jsonl"; then
  echo "the headless replay differs from the window game:"
  diff <(cut -c1-200 "$WORK/window.jsonl") <(cut -c1-200 "$WORK/replay.jsonl") | head -20
  exit 1
fi
# In the window: at the recorded pace, whatever keys are pressed.
start=$(date +%s%N)
"$GAME" --scale 1 --mute --replay "$WORK/window.demo" --trace "$WORK/window_replay.jsonl" \
  >"$WORK/window_replay.log" 2>&1 &
GAME_PID=$!
id=$(wait_window)
xdotool windowfocus --sync "$id" 2>/dev/null || true
sleep 3
key x 1
key Escape 0.3
wait_exit "$GAME_PID" 60
GAME_PID=
elapsed=$((($(date +%s%N) - start) / 1000000))  # ms
[ "$EXIT_CODE" = 0 ] || { echo "window replay: exit code $EXIT_CODE"; cat "$WORK/window_replay.log"; exit 1; }
cmp -s "$WORK/window.jsonl" "$WORK/window_replay.jsonl" || {
  echo "the window replay differs from the window game"; exit 1; }
played=$(tail -n1 "$WORK/window.jsonl" | sed 's/.*"clock":\([0-9]*\),.*/\1/')
[ "$elapsed" -ge $((played * 9 / 10)) ] && [ "$elapsed" -le $((played + 10000)) ] || {
  echo "the window replay took $elapsed ms for $played ms of game"; exit 1; }

echo "e2e_demo: ok ($passes passes, $(stat -c %s "$WORK/window.demo") bytes of demo)"
