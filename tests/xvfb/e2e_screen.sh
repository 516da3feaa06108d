#!/usr/bin/env bash
# The window on a screen of a given size (first argument, e.g. 1280x720),
# under a window manager: in fullscreen the picture fills the screen's height
# at 4:3, centred, and stays sharp (every pixel of the game's frame shows its
# own colour, unblended, in the middle of its cell); the pointer is hidden;
# the on-screen display shows the pause, mute, screenshot and controls
# overlays in the window while the game's own screenshots stay as they were.
# In a window the pointer hides after two seconds without movement, and a
# --scale too large for the screen is reduced with one line saying so.
set -euo pipefail
SCREEN_SIZE=$1 GAME=$2 X_CURSOR=$3
export XVFB_SCREEN="${SCREEN_SIZE}x24"
source "$(dirname "$0")/xvfb_env.sh"
start_wm
SW=${SCREEN_SIZE%x*} SH=${SCREEN_SIZE#*x}
fail=0

# Compares the root window's picture with the game's frame (raw RGB files).
check_picture() {
  python3 - "$1" "$2" "$SW" "$SH" <<'PY'
import sys
root = open(sys.argv[1], 'rb').read()
frame = open(sys.argv[2], 'rb').read()
sw, sh = int(sys.argv[3]), int(sys.argv[4])
w = sh * 4 // 3 if sw * 3 >= sh * 4 else sw
h = w * 3 // 4
x0, y0 = (sw - w) // 2, (sh - h) // 2
def at(x, y): i = (y * sw + x) * 3; return root[i:i + 3]
bad = 0
for y in range(480):
    cy = y0 + (2 * y + 1) * h // 960
    for x in range(640):
        cx = x0 + (2 * x + 1) * w // 1280
        i = (y * 640 + x) * 3
        if at(cx, cy) != frame[i:i + 3]:
            bad += 1
            if bad <= 3: print(f"pixel {x},{y} at {cx},{cy}: {at(cx, cy).hex()} != {frame[i:i+3].hex()}")
bars = sum(at(x, y) != b'\0\0\0' for y in range(0, sh, 5) for x in (x0 - 1, x0 + w) if 0 <= x < sw)
print(f"picture {w}x{h} at {x0},{y0}: {bad} pixels off, {bars} bar pixels lit")
sys.exit(1 if bad or bars or x0 < 1 else 0)
PY
}

# Pixels that differ between two raw root pictures inside rows y0..y1.
differing() {
  python3 - "$1" "$2" "$SW" "$3" "$4" <<'PY'
import sys
a, b = open(sys.argv[1], 'rb').read(), open(sys.argv[2], 'rb').read()
sw, y0, y1 = int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
print(sum(a[i:i+3] != b[i:i+3] for i in range(y0 * sw * 3, y1 * sw * 3, 3)))
PY
}

root_shot() { import -window root -depth 8 "rgb:$WORK/$1.rgb"; }

# --- Fullscreen: page 1 of the story, which waits for SPACE ----------------------
# Page 1 as a run with no overlays at all (headless, on its virtual clock)
# shows it.
"$GAME" --headless --seed 3 --screenshot "10000ms:$WORK/plain.png" --max-ms 10500 >"$WORK/plain.log" 2>&1 ||
  { echo "the run without overlays failed:"; cat "$WORK/plain.log"; exit 1; }
convert "$WORK/plain.png" "rgb:$WORK/plain.rgb"
# The window's game gets there on the real clock, however slowly: one of its
# own screenshots (a tick, see ticks) shows page 1 (and, on a machine that
# stalls, may show the page before it at first).
ticks "$WORK/full"
"$GAME" --fullscreen --seed 3 "${TICKS[@]}" >"$WORK/full.log" 2>&1 &
GAME_PID=$!
wait_window "$GAME_PID" "$WORK/full.log" >/dev/null
GIVE_UP_MS=60000 wait_until "$GAME_PID" "$WORK/full" "page 1 of the story" \
  shows "$WORK/full" "$WORK/plain.png" || { cat "$WORK/full.log"; exit 1; }
cp "$WORK/plain.rgb" "$WORK/frame.rgb"
root_shot base
check_picture "$WORK/base.rgb" "$WORK/frame.rgb" || fail=1
xdotool mousemove $((SW / 2)) $((SH / 2)); sleep 0.3
xdotool mousemove $((SW / 2 + 40)) $((SH / 2 + 30)); sleep 0.3
[ "$("$X_CURSOR")" = hidden ] || { echo "the pointer shows in fullscreen"; fail=1; }

# Each overlay, on the window only: the notice band at the top, the controls
# in the middle of the picture.
top_end=$((SH / 4)) mid_start=$((SH / 3)) mid_end=$((SH * 2 / 3))
# A notice stays 1.5 s: should the machine be too slow to see it in time,
# the key is pressed again (each press shows it anew), up to five times. The
# next overlay waits until the window shows the base picture again.
overlay() {  # NAME KEY ROW0 ROW1 [KEY TO END IT]
  local n=0 try
  for try in 1 2 3 4 5; do
    xdotool key "$2"
    for _ in 1 2 3; do
      root_shot "$1"
      n=$(differing "$WORK/base.rgb" "$WORK/$1.rgb" "$3" "$4")
      [ "$n" -gt 500 ] && break 2
    done
    # A key whose overlay stays (pause, controls) is not pressed again.
    [ -z "${5:-}" ] || break
  done
  echo "$1: $n pixels changed in rows $3-$4 (press $try)"
  [ "$n" -gt 500 ] || { echo "  no $1 overlay"; fail=1; }
  if [ -n "${5:-}" ]; then xdotool key "$5"; fi
  local until=$((SECONDS + 60))
  while [ $SECONDS -lt $until ]; do
    root_shot gone
    [ "$(differing "$WORK/base.rgb" "$WORK/gone.rgb" 0 "$SH")" = 0 ] && return 0
    sleep 0.2
  done
  echo "  the $1 overlay stayed over a minute"; fail=1
}
overlay pause p 0 "$top_end" p
overlay mute m 0 "$top_end"
overlay volume minus 0 "$top_end"
overlay screenshot F12 0 "$top_end"
overlay controls F1 "$mid_start" "$mid_end" F1
root_shot after
after=$(differing "$WORK/base.rgb" "$WORK/after.rgb" 0 "$SH")
[ "$after" = 0 ] || { echo "$after pixels still differ once the overlays are gone"; fail=1; }
# The game's own screenshots (F12, the later ones with the notice of the
# one before still up) are page 1 as the run without overlays shows it.
shots=$(find "$WORK/home" -name 'tidemarrow-*.png')
[ -n "$shots" ] || { echo "F12 saved nothing"; fail=1; }
for shot in $shots; do
  convert "$shot" "rgb:$WORK/f12.rgb"
  cmp -s "$WORK/plain.rgb" "$WORK/f12.rgb" || { echo "$(basename "$shot") is not the game's picture"; fail=1; }
done
kill -TERM "$GAME_PID"
wait_exit "$GAME_PID" 30
[ "$EXIT_CODE" = 0 ] || { echo "fullscreen run: exit $EXIT_CODE"; cat "$WORK/full.log"; fail=1; }
GAME_PID=

# --- A window: the pointer, and a scale too large ------------------------------
"$GAME" --scale 16 --seed 3 >"$WORK/window.log" 2>&1 &
GAME_PID=$!
id=$(wait_window "$GAME_PID" "$WORK/window.log")
# The line is written before the window opens.
grep -q "does not fit the desktop" "$WORK/window.log" || { echo "no word on the reduced scale"; fail=1; }
geometry=$(xwininfo -id "$id")
width=$(awk '/Width:/ {print $2}' <<<"$geometry")
height=$(awk '/Height:/ {print $2}' <<<"$geometry")
{ [ "$width" -le "$SW" ] && [ "$height" -le "$SH" ] && [ $((width % 640)) = 0 ]; } ||
  { echo "window ${width}x${height} on a ${SCREEN_SIZE} screen"; fail=1; }
eval "$(xdotool getwindowgeometry --shell "$id")"
# pointer_after_move X Y: moves the pointer, then watches it: it shows once
# the game has seen the move (however late a loaded machine lets it), and
# hides again, not before two seconds after the move (a look that saw it
# hidden sooner, once shown, is a fault), within a minute.
pointer_after_move() {
  local moved seen now
  moved=${EPOCHREALTIME/./}  # before the move: the game cannot see it sooner
  xdotool mousemove "$1" "$2"
  while :; do
    seen=$("$X_CURSOR")
    now=$(((${EPOCHREALTIME/./} - moved) / 1000))
    [ "$seen" = shown ] && break
    [ "$now" -lt 60000 ] || { echo "the pointer stays hidden a minute after a move"; fail=1; return 0; }
    sleep 0.05
  done
  while :; do
    seen=$("$X_CURSOR")
    now=$(((${EPOCHREALTIME/./} - moved) / 1000))
    if [ "$seen" = hidden ]; then
      [ "$now" -ge 2000 ] || { echo "the pointer hid $now ms after a move"; fail=1; }
      return 0
    fi
    [ "$now" -lt 60000 ] || { echo "the pointer stays after a minute still"; fail=1; return 0; }
    sleep 0.1
  done
}
# Over the window and still, the pointer hides; moved, it shows, then hides;
# moved again, it shows again.
xdotool mousemove $((X + 50)) $((Y + 50))
until=$((SECONDS + 60))
while [ "$("$X_CURSOR")" != hidden ] && [ $SECONDS -lt $until ]; do sleep 0.1; done
for at in 60 80; do
  pointer_after_move $((X + at)) $((Y + at))
done
kill -TERM "$GAME_PID"
wait_exit "$GAME_PID" 30
[ "$EXIT_CODE" = 0 ] || { echo "window run: exit $EXIT_CODE"; fail=1; }
GAME_PID=

[ $fail = 0 ] && echo "e2e_screen $SCREEN_SIZE: ok"
exit $fail
