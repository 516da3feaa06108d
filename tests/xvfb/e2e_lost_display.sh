#!/usr/bin/env bash
# The X server dies mid-game (killed, as a crashed or logged-out desktop
# goes): the game ends within 5 seconds with one line of its own and a
# non-zero exit code, never hanging in a teardown that waits on the dead
# connection. The demo it was recording is not left torn (no temporary, no
# file under its name), and the high-score table is whole.
set -euo pipefail
GAME=$1
SOURCE_DIR=$(cd "$(dirname "$0")/../.." && pwd)
source "$(dirname "$0")/xvfb_env.sh"

for try in 1 2 3; do
  dir="$WORK/try$try"
  ticks "$dir"
  "$GAME" --seed 5 --script "$SOURCE_DIR/demos/lose_level_1.script" --record "$dir/r.demo" \
    "${TICKS[@]}" >"$dir/out.log" 2>&1 &
  GAME_PID=$!
  wait_window "$GAME_PID" "$dir/out.log" >/dev/null
  # Killed once the game has played two seconds of its own clock.
  wait_until "$GAME_PID" "$dir" "two seconds of play" clock_past "$dir" 2000 ||
    { echo "try $try: the game did not get going"; exit 1; }
  kill "$XVFB_PID"
  wait "$XVFB_PID" 2>/dev/null || true
  XVFB_PID=
  wait_exit "$GAME_PID" 5
  GAME_PID=
  [ "$EXIT_CODE" != timeout ] || { echo "try $try: still running 5 s after the display died"; exit 1; }
  [ "$EXIT_CODE" != 0 ] || { echo "try $try: exit code 0"; exit 1; }
  [ "$(cat "$dir/out.log")" = "tidemarrow: the display went away; the game stops" ] ||
    { echo "try $try: want the game's one line, got:"; cat "$dir/out.log"; exit 1; }
  if ls "$dir"/r.demo* >/dev/null 2>&1; then
    echo "try $try: left behind:"; ls "$dir"/r.demo*; exit 1
  fi
  table="$XDG_DATA_HOME/tidemarrow/highscores.dat"
  if [ -s "$table" ] && [ "$(wc -l <"$table")" != 5 ]; then
    echo "try $try: the table is torn:"; cat "$table"; exit 1
  fi
  # A new display for the next try (up to a minute, as at the start).
  start_xvfb
done
echo "e2e_lost_display: ok"
