#!/usr/bin/env bash
# Quitting from anywhere, in a real window under a window manager: the close
# box and SIGINT, SIGTERM and SIGHUP end the game with exit code 0 within
# half a second on the first story page, on a briefing, in a level and on the
# game-over picture, none of which waits for SPACE first. The runs go in two
# lanes side by side, to keep the test short without crowding the machine.
set -euo pipefail
GAME=$1 X_CLOSE=$2
source "$(dirname "$0")/xvfb_env.sh"
start_wm

# Page 1 shows from about 9 s (later on a busy machine). SPACE through the
# intro's pages to the first briefing (shown from about 18 s); SPACE held
# through the intro and briefing then let go: level 1, lost (seed 1, no keys)
# at about 28 s, leaving the game on the game-over picture.
printf '12000ms tap SPACE\n15000ms tap SPACE\n16000ms tap SPACE\n17000ms tap SPACE\n18000ms tap SPACE\n' \
  >"$WORK/to_briefing"
printf 'f1 down SPACE\nf2 up SPACE\n' >"$WORK/to_game_over"
: >"$WORK/none"

# run_case NAME SCRIPT SECONDS ACTION: starts the game, waits SECONDS, then
# closes the window (ACTION "close") or sends the signal ACTION; writes
# "exit=CODE ms=MILLISECONDS" to NAME.result.
run_case() {
  local name=$1 script=$2 seconds=$3 action=$4
  "$GAME" --seed 1 --script "$WORK/$script" --trace "$WORK/$name.jsonl" \
    >"$WORK/$name.log" 2>&1 &
  local pid=$! id=""
  for _ in $(seq 200); do
    id=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n1 || true)
    [ -n "$id" ] && break
    sleep 0.05
  done
  sleep "$seconds"
  # A watchdog for a game that does not end; the timing uses bash's own
  # clock and wait, so that no process started meanwhile adds to it.
  (sleep 10; kill -KILL "$pid" 2>/dev/null) &
  # The close box counts as clicked once x_close has sent the window
  # manager's message (when it returns), a signal once it is sent.
  local watchdog=$! start
  if [ "$action" = close ]; then
    "$X_CLOSE" "$id"
    start=${EPOCHREALTIME/./}
  else
    start=${EPOCHREALTIME/./}
    kill -s "$action" "$pid"
  fi
  local code=0
  wait "$pid" || code=$?
  local end=${EPOCHREALTIME/./}
  kill "$watchdog" 2>/dev/null || true
  [ "$code" = 137 ] && code=timeout
  echo "exit=$code ms=$(((end - start) / 1000))" >"$WORK/$name.result"
}

lane_a=(
  "page1_close none 12 close"
  "page1_sigint none 12 INT"
  "briefing_close to_briefing 21 close"
  "briefing_sigterm to_briefing 21 TERM"
)
lane_b=(
  "level_sighup to_game_over 20 HUP"
  "game_over_close to_game_over 36 close"
  "game_over_sigint to_game_over 36 INT"
)
# shellcheck disable=SC2086
run_lane() { for c in "$@"; do run_case $c; done; }
run_lane "${lane_a[@]}" &
lane_pid=$!
run_lane "${lane_b[@]}"
wait "$lane_pid"
cases=("${lane_a[@]}" "${lane_b[@]}")

fail=0
for c in "${cases[@]}"; do
  name=${c%% *}
  result=$(cat "$WORK/$name.result" 2>/dev/null || echo "no result")
  echo "$name: $result"
  exit_code=$(sed -n 's/^exit=\([^ ]*\).*/\1/p' <<<"$result")
  ms=$(sed -n 's/.*ms=\([0-9]*\)$/\1/p' <<<"$result")
  if [ "$exit_code" != 0 ] || [ -z "$ms" ] || [ "$ms" -gt 500 ]; then
    echo "  FAILED"; cat "$WORK/$name.log"; fail=1
  fi
done

# Where each run was when it ended, from its trace: the intro and the first
# briefing run inside pass 1, so a run ended there wrote no pass at all; the
# level run wrote passes of level 1; the game-over runs ended in the pass that
# lost the level (the third submarine got past in it, after pass 400 or so).
last() { tail -n1 "$WORK/$1.jsonl" 2>/dev/null || true; }
for name in page1_close page1_sigint briefing_close briefing_sigterm; do
  [ ! -s "$WORK/$name.jsonl" ] || { echo "$name: got past the screen: $(last "$name" | cut -c1-80)"; fail=1; }
done
grep -q '"game_state":1,' <<<"$(last level_sighup)" || { echo "level_sighup: not in level 1"; fail=1; }
for name in game_over_close game_over_sigint; do
  line=$(last "$name")
  frame=$(sed -n 's/^{"frame":\([0-9]*\),.*/\1/p' <<<"$line")
  if ! grep -q '"passed_count":2,' <<<"$line" || [ "${frame:-0}" -lt 300 ]; then
    echo "$name: not on the game-over picture (last pass: $(cut -c1-120 <<<"$line"))"; fail=1
  fi
done
[ $fail = 0 ] && echo "e2e_quit: ok"
exit $fail
