#!/usr/bin/env bash
# Shared set-up of the window tests: a private Xvfb, a scratch folder holding
# the build's data, and helpers to wait for the game's window.
set -euo pipefail
GAME=${GAME:?}
BUILD_DIR=$(dirname "$GAME")
WORK=$(mktemp -d)
XVFB_PID=
WM_PID=
cleanup() {
  [ -n "${GAME_PID:-}" ] && kill "$GAME_PID" 2>/dev/null || true
  [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
exec 9>"$WORK/display"
Xvfb -displayfd 9 -screen 0 "${XVFB_SCREEN:-1600x1200x24}" -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
# Up to a minute for the server's display number (a loaded machine starts it
# slowly).
for _ in $(seq 1200); do [ -s "$WORK/display" ] && break; sleep 0.05; done
[ -s "$WORK/display" ] || { echo "Xvfb did not start:" >&2; cat "$WORK/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$WORK/display")"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
for d in graphics sounds fonts; do
  [ -e "$BUILD_DIR/$d" ] && ln -s "$BUILD_DIR/$d" "$WORK/$d"
done
# The player's folders live in the scratch folder: a test never reads or
# writes the real home's settings, scores or screenshots.
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_DATA_HOME="$WORK/home/.local/share"
mkdir -p "$HOME"
cd "$WORK"

# Waits for the game's window (up to a minute: a loaded machine starts the
# game slowly) and prints its id. Says what it saw when none came: the
# windows there were, and the game's output ($WORK/out.log) if it ended.
wait_window() {
  local id="" until=$((SECONDS + 60))
  while [ $SECONDS -lt $until ]; do
    id=$(xdotool search --onlyvisible --name '^Tidemarrow$' 2>/dev/null | head -n1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    if [ -n "${GAME_PID:-}" ] && ! kill -0 "$GAME_PID" 2>/dev/null; then
      echo "the game ended before its window appeared" >&2
      break
    fi
    sleep 0.05
  done
  echo "no window titled Tidemarrow appeared (display $DISPLAY); windows:" >&2
  xdotool search --name '.' getwindowname %@ 2>/dev/null | sed 's/^/  /' >&2 || true
  if [ -f "$WORK/out.log" ]; then
    echo "the game's output:" >&2
    tail -n 20 "$WORK/out.log" >&2
  fi
  return 1
}

# Waits up to $2 seconds for process $1 to end; sets EXIT_CODE to its exit
# code, or to "timeout".
wait_exit() {
  local pid=$1 limit=$2
  EXIT_CODE=timeout
  for _ in $(seq $((limit * 20))); do
    if ! kill -0 "$pid" 2>/dev/null; then
      EXIT_CODE=0
      wait "$pid" || EXIT_CODE=$?
      return 0
    fi
    sleep 0.05
  done
}

# Starts a window manager (openbox) on the private display, for tests of how
# the game behaves under one: close boxes, fullscreen, decorations.
start_wm() {
  openbox --sm-disable >"$WORK/wm.log" 2>&1 &
  WM_PID=$!
  for _ in $(seq 400); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.05
  done
  echo "the window manager did not start" >&2
  return 1
}
