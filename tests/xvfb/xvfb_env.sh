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
# A command that fails under set -e ends the test: it says which and where
# first, so that a red window test never ends without a reason.
set -E
trap 'status=$?; echo "$(basename "${BASH_SOURCE[0]}") line ${LINENO}: \"${BASH_COMMAND}\" failed (exit ${status})" >&2' ERR
# Starts a private X server on the first free display and exports DISPLAY.
# -noreset: an X server resets when its last client leaves, and a client
# connecting during the reset is dropped. The tests' own short-lived clients
# (xdotool polling for the window) leave every few milliseconds, so without it
# a game starting beside them now and then found no display to open on.
start_xvfb() {
  exec 9>"$WORK/display"
  Xvfb -displayfd 9 -screen 0 "${XVFB_SCREEN:-1600x1200x24}" -nolisten tcp -noreset \
    >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  # Up to a minute for the server's display number (a loaded machine starts
  # it slowly).
  for _ in $(seq 1200); do [ -s "$WORK/display" ] && break; sleep 0.05; done
  [ -s "$WORK/display" ] || { echo "Xvfb did not start:" >&2; cat "$WORK/xvfb.log" >&2; exit 1; }
  export DISPLAY=":$(head -n1 "$WORK/display")"
}
start_xvfb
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
# game slowly) and prints its id; with a process id ($1), that process's
# window. Says what it saw when none came: the windows there were, and the
# game's output ($WORK/out.log, or $2) if it ended.
wait_window() {
  local pid=${1:-} log=${2:-$WORK/out.log} id="" until=$((SECONDS + 60))
  while [ $SECONDS -lt $until ]; do
    if [ -n "$pid" ]; then
      id=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n1 || true)
    else
      id=$(xdotool search --onlyvisible --name '^Tidemarrow$' 2>/dev/null | head -n1 || true)
    fi
    [ -n "$id" ] && { echo "$id"; return 0; }
    if ! kill -0 "${pid:-${GAME_PID:-$$}}" 2>/dev/null; then
      echo "the game ended before its window appeared" >&2
      break
    fi
    sleep 0.05
  done
  echo "no window titled Tidemarrow appeared (display $DISPLAY); windows:" >&2
  xdotool search --name '.' getwindowname %@ 2>/dev/null | sed 's/^/  /' >&2 || true
  if [ -f "$log" ]; then
    echo "the game's output:" >&2
    tail -n 20 "$log" >&2
  fi
  return 1
}

# --- Waiting on the game's progress, not on the clock ---------------------
# A game started with "${TICKS[@]}" from `ticks DIR` saves the visible
# surface as DIR/tick-<game clock>.png once a second of game clock for the
# first minute, then every five seconds up to a quarter of an hour (a loaded
# machine plays slowly; the window's game clock is the real one): what
# screen it shows, and that its clock runs. With its trace also in DIR, the
# trace's passes and the ticks are the game's progress. Ticks stop while the
# game is paused: a paused game makes no progress.
STALL_SECONDS=${STALL_SECONDS:-60}
ticks() {
  local dir=$1 ms
  mkdir -p "$dir"
  TICKS=()
  for ms in $(seq 1000 1000 60000) $(seq 65000 5000 900000); do
    TICKS+=(--screenshot "${ms}ms:$dir/tick-$(printf %06d "$ms").png")
  done
}
# The newest tick's file name (none: empty), and its game clock in ms.
last_tick() { find "$1" -name 'tick-*.png' 2>/dev/null | sort | tail -n1; }
tick_ms() {
  local t
  t=$(last_tick "$1")
  [ -n "$t" ] || { echo 0; return; }
  t=${t##*/tick-}
  echo $((10#${t%.png}))
}
# Whole passes in a trace so far: while the run goes on, the trace grows in
# its temporary (NAME.tmp.XXXXXX) and takes its name when the run ends.
trace_text() { cat "$1" "$1".tmp.* 2>/dev/null || true; }
passes_in() {
  local n
  n=$(trace_text "$1" | wc -l)
  echo "${n:-0}"
}
# What the game had done by now: for a failure's message.
describe_progress() {
  local dir=$1 trace
  echo "  game clock: $(tick_ms "$dir") ms by its last tick"
  for trace in "$dir"/*.jsonl "$dir"/*.jsonl.tmp.*; do
    [ -e "$trace" ] || continue
    echo "  $(basename "$trace"): $(passes_in "$trace") passes written," \
      "the last: $(tail -n1 "$trace" | cut -c1-100)"
  done
}
# wait_until PID DIR WHAT COMMAND...: runs COMMAND every tenth of a second
# until it succeeds. Fails, saying WHAT it waited for and how far the game
# had come, when the game ends first, or when the game makes no progress
# (no new tick, no new trace bytes in DIR) for STALL_SECONDS: a slow
# machine only makes the wait longer. With GIVE_UP_MS set, it also fails once
# the game clock has passed that without COMMAND succeeding (the game is
# somewhere else; its last tick is kept as DIR/instead.png).
wait_until() {
  local pid=$1 dir=$2 what=$3 mark="" now_mark since=$SECONDS
  shift 3
  while :; do
    "$@" && return 0
    if [ -n "${GIVE_UP_MS:-}" ] && [ "$(tick_ms "$dir")" -ge "$GIVE_UP_MS" ]; then
      cp "$(last_tick "$dir")" "$dir/instead.png" 2>/dev/null || true
      echo "waiting for $what: not there by $GIVE_UP_MS ms of game clock" \
        "(what it showed: $dir/instead.png)" >&2
      describe_progress "$dir" >&2
      return 1
    fi
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "waiting for $what: the game ended first" >&2
      describe_progress "$dir" >&2
      return 1
    fi
    now_mark=$(find "$dir" -type f -printf '%f %s\n' 2>/dev/null | sort | cksum)
    if [ "$now_mark" != "$mark" ]; then
      mark=$now_mark since=$SECONDS
    elif [ $((SECONDS - since)) -ge "$STALL_SECONDS" ]; then
      echo "waiting for $what: the game made no progress for $STALL_SECONDS s" >&2
      describe_progress "$dir" >&2
      return 1
    fi
    sleep 0.1
  done
}
# Conditions for wait_until.
# shows DIR PICTURE: the newest tick is PICTURE (a screenshot of the same
# screen, e.g. from a headless run).
shows() { local t; t=$(last_tick "$1"); [ -n "$t" ] && cmp -s "$t" "$2"; }
# clock_past DIR MS: the game clock has passed MS.
clock_past() { [ "$(tick_ms "$1")" -ge "$2" ]; }
# has_passes TRACE N: the trace holds N passes or more.
has_passes() { [ "$(passes_in "$1")" -ge "$2" ]; }
# file_there FILE
file_there() { [ -s "$1" ]; }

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
