#!/usr/bin/env bash
# Quitting from anywhere, in a real window under a window manager: the close
# box and SIGINT, SIGTERM and SIGHUP end the game with exit code 0 within
# half a second on the first story page, on a briefing, in a level and on the
# game-over picture, none of which waits for SPACE first. Each run waits on
# the game's own progress (its trace, and what its screenshots show) to reach
# its screen, however slow the machine.
#   e2e_quit.sh GAME X_CLOSE [SCREEN...]
# runs the cases on the screens named (page1, briefing, level, game_over;
# none named: all of them).
set -euo pipefail
GAME=$1 X_CLOSE=$2
shift 2
SCREENS=("$@")
source "$(dirname "$0")/xvfb_env.sh"
start_wm

# Page 1 shows from 9 s of game clock and waits for SPACE; pages 2 to 5 wait
# for SPACE from 400 ms after they show (page 2 after a pause of 2 s), and
# the first briefing waits for SPACE once page 5 has gone. A run to the
# briefing gets SPACE tapped on each page once its ticks show it (see
# through_story). The headless runs that give the pictures tap SPACE at
# these times of their (virtual) clock instead. SPACE held through the intro
# and briefing then let go: level 1, lost (seed 1, no keys) after pass 400 or
# so, leaving the game on the game-over picture, which waits for SPACE.
printf '12000ms tap SPACE\n19000ms tap SPACE\n25000ms tap SPACE\n31000ms tap SPACE\n37000ms tap SPACE\n' \
  >"$WORK/story_taps"
printf 'f1 down SPACE\nf2 up SPACE\n' >"$WORK/to_game_over"
: >"$WORK/none"

# Each screen as the game shows it, from a headless run of the same keys:
# a run is on that screen once its tick (see ticks) is this picture.
mkdir -p "$WORK/screens"
screen() {  # NAME SCRIPT MS
  "$GAME" --headless --seed 1 --script "$WORK/$2" --screenshot "$3ms:$WORK/screens/$1.png" \
    --max-ms "$(($3 + 100))" >"$WORK/screens/$1.log" 2>&1 ||
    { echo "the headless run for the $1 picture failed:"; cat "$WORK/screens/$1.log"; exit 1; }
}
screen page1 none 10000
screen page2 story_taps 18000
screen page3 story_taps 24000
screen page4 story_taps 30000
screen page5 story_taps 36000
screen briefing story_taps 41000
screen game_over to_game_over 40000
for page in 1 2 3 4 5; do
  for other in briefing page$((page % 5 + 1)); do
    cmp -s "$WORK/screens/page$page.png" "$WORK/screens/$other.png" &&
      { echo "page $page and $other look the same: the taps cannot tell them apart"; exit 1; }
  done
done

# through_story DIR: the condition (for wait_until) of a run being on the
# briefing. Until it is, SPACE is tapped on each story page once two ticks a
# second apart show it: the page has then been up for a second, past the
# 400 ms in which it pays no heed to SPACE. A tap the game was too busy to
# see leaves the page up, and it is tapped again, but only on a tick the game
# took a second or more after that tap ended (its clock starts after
# LAUNCHED_US): an earlier tick may show the page the game was about to leave
# on that tap, and a second tap could then fall on the next page, or on the
# briefing and end it.
through_story() {
  local dir=$1 tick ms before page
  shows "$dir" "$WORK/screens/briefing.png" && return 0
  tick=$(last_tick "$dir")
  [ -n "$tick" ] || return 1
  ms=${tick##*/tick-}
  ms=$((10#${ms%.png}))
  before="$dir/tick-$(printf %06d $((ms - 1000))).png"
  for page in 1 2 3 4 5; do
    if cmp -s "$tick" "$WORK/screens/page$page.png"; then
      cmp -s "$before" "$WORK/screens/page$page.png" || return 1
      [ "$page" != "$TAPPED_PAGE" ] ||
        [ $((LAUNCHED_US / 1000 + ms)) -ge $((TAPPED_US / 1000 + 1000)) ] || return 1
      TAPPED_PAGE=$page
      xdotool keydown space sleep 0.15 keyup space
      TAPPED_US=${EPOCHREALTIME/./}
      return 1
    fi
  done
  return 1
}

# run_case NAME SCRIPT UNTIL ACTION: starts the game, waits until it is
# where UNTIL says (a screen's picture, or "level": 100 passes of level 1),
# then closes the window (ACTION "close") or sends the signal ACTION;
# writes "exit=CODE ms=MILLISECONDS" (or what went wrong) to NAME.result.
run_case() {
  local name=$1 script=$2 until=$3 action=$4 dir="$WORK/$1"
  ticks "$dir"
  LAUNCHED_US=${EPOCHREALTIME/./} TAPPED_US=0 TAPPED_PAGE=0
  "$GAME" --seed 1 --script "$WORK/$script" --trace "$dir/trace.jsonl" "${TICKS[@]}" \
    >"$WORK/$name.log" 2>&1 &
  local pid=$! id
  if ! id=$(wait_window "$pid" "$WORK/$name.log" 2>"$WORK/$name.wait"); then
    kill -KILL "$pid" 2>/dev/null || true
    echo "no window: $(tr '\n' ' ' <"$WORK/$name.wait")" >"$WORK/$name.result"
    return
  fi
  local ok=0
  if [ "$until" = level ]; then
    wait_until "$pid" "$dir" "100 passes of level 1" has_passes "$dir/trace.jsonl" 100 \
      2>"$WORK/$name.wait" && ok=1
  elif [ "$until" = briefing ]; then
    # SPACE goes to the window with the focus, as a player's would.
    xdotool windowactivate --sync "$id" 2>/dev/null || xdotool windowfocus --sync "$id"
    GIVE_UP_MS=90000 wait_until "$pid" "$dir" "the briefing picture, tapping through the story" \
      through_story "$dir" 2>"$WORK/$name.wait" && ok=1
  else
    # Each screen is there long before this much game clock (the game-over
    # picture comes after some 400 passes of at least 33 ms).
    local give_up=90000
    [ "$until" = game_over ] && give_up=300000
    GIVE_UP_MS=$give_up wait_until "$pid" "$dir" "the $until picture" \
      shows "$dir" "$WORK/screens/$until.png" 2>"$WORK/$name.wait" && ok=1
  fi
  if [ $ok = 0 ]; then
    kill -KILL "$pid" 2>/dev/null || true
    echo "never got there: $(tr '\n' ' ' <"$WORK/$name.wait")" >"$WORK/$name.result"
    return
  fi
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
  [ "$code" = 137 ] && code="killed: not ended 10 s after"
  echo "exit=$code ms=$(((end - start) / 1000))" >"$WORK/$name.result"
}

# One run at a time: each measures its own quit, with no other game beside it.
cases=(
  "page1_close none page1 close"
  "page1_sigint none page1 INT"
  "briefing_close none briefing close"
  "briefing_sigterm none briefing TERM"
  "level_sighup to_game_over level HUP"
  "game_over_close to_game_over game_over close"
  "game_over_sigint to_game_over game_over INT"
)
if [ ${#SCREENS[@]} -gt 0 ]; then
  chosen=()
  for c in "${cases[@]}"; do
    read -r _ _ on _ <<<"$c"
    for want in "${SCREENS[@]}"; do [ "$on" = "$want" ] && chosen+=("$c"); done
  done
  [ ${#chosen[@]} -gt 0 ] || { echo "no quit case on the screens named: ${SCREENS[*]}"; exit 1; }
  cases=("${chosen[@]}")
fi
# shellcheck disable=SC2086
for c in "${cases[@]}"; do run_case $c; done

fail=0
for c in "${cases[@]}"; do
  name=${c%% *}
  result=$(cat "$WORK/$name.result" 2>/dev/null || echo "no result")
  echo "$name: $result"
  exit_code=$(sed -n 's/^exit=\([^ ]*\) ms=.*/\1/p' <<<"$result")
  ms=$(sed -n 's/.*ms=\([0-9]*\)$/\1/p' <<<"$result")
  if [ "$exit_code" != 0 ] || [ -z "$ms" ] || [ "$ms" -gt 500 ]; then
    echo "  FAILED"; cat "$WORK/$name.log" 2>/dev/null || true; fail=1
  fi
done

# Where each run was when it ended, from its trace: the intro and the first
# briefing run inside pass 1, so a run ended there wrote no pass at all; the
# level run wrote passes of level 1; the game-over runs ended in the pass that
# lost the level (the third submarine got past in it, after pass 400 or so).
last() { tail -n1 "$WORK/$1/trace.jsonl" 2>/dev/null || true; }
ran() { local c; for c in "${cases[@]}"; do [ "${c%% *}" = "$1" ] && return 0; done; return 1; }
for name in page1_close page1_sigint briefing_close briefing_sigterm; do
  ran "$name" || continue
  [ ! -s "$WORK/$name/trace.jsonl" ] || { echo "$name: got past the screen: $(last "$name" | cut -c1-80)"; fail=1; }
done
if ran level_sighup; then
  grep -q '"game_state":1,' <<<"$(last level_sighup)" || { echo "level_sighup: not in level 1"; fail=1; }
fi
for name in game_over_close game_over_sigint; do
  ran "$name" || continue
  line=$(last "$name")
  frame=$(sed -n 's/^{"frame":\([0-9]*\),.*/\1/p' <<<"$line")
  if ! grep -q '"passed_count":2,' <<<"$line" || [ "${frame:-0}" -lt 300 ]; then
    echo "$name: not on the game-over picture (last pass: $(cut -c1-120 <<<"$line"))"; fail=1
  fi
done
[ $fail = 0 ] && echo "e2e_quit: ok"
exit $fail
