#!/usr/bin/env bash
# The real window under Xvfb: one window titled "Tidemarrow" with a 640 x 480
# client area at scale 1 (1280 x 960 at scale 2) that shows the frame, and
# clicking its close box ends the game with exit code 0 after shutdown, here
# while the story is still on screen.
set -euo pipefail
GAME=$1 X_CLOSE=$2
source "$(dirname "$0")/xvfb_env.sh"

for scale in 1 2; do
  printf 'f1 down SPACE\nf2 up SPACE\n' >"$WORK/keys"
  "$GAME" --scale "$scale" --seed 3 --script "$WORK/keys" >"$WORK/out.log" 2>&1 &
  GAME_PID=$!
  id=$(wait_window "$GAME_PID")
  geometry=$(xwininfo -id "$id")
  width=$(awk '/Width:/ {print $2}' <<<"$geometry")
  height=$(awk '/Height:/ {print $2}' <<<"$geometry")
  [ "$width" = $((640 * scale)) ] && [ "$height" = $((480 * scale)) ] || {
    echo "scale $scale: client area ${width}x${height}"; exit 1; }
  [ "$(xdotool search --onlyvisible --name '^Tidemarrow$' | wc -l)" = 1 ] || { echo "more than one window"; exit 1; }
  # The intro's background (or, without pictures, its title after three
  # seconds) is on screen.
  # (Up to a minute: a loaded machine draws it late.)
  shown=0 until=$((SECONDS + 60))
  while [ $SECONDS -lt $until ]; do
    import -window "$id" "$WORK/shot.png" 2>/dev/null || true
    max=$(convert "$WORK/shot.png" -format '%[fx:maxima]' info: 2>/dev/null || echo 0)
    if awk -v m="$max" 'BEGIN { exit !(m > 0) }'; then shown=1; break; fi
    sleep 0.25
  done
  [ $shown = 1 ] || { echo "scale $scale: the window stayed black"; exit 1; }
  "$X_CLOSE" "$id"
  wait_exit "$GAME_PID" 30
  GAME_PID=
  [ "$EXIT_CODE" = 0 ] || { echo "scale $scale: exit code $EXIT_CODE"; cat "$WORK/out.log"; exit 1; }
done
echo "e2e_close: ok"
