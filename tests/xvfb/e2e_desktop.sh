#!/usr/bin/env bash
# The port's window features under Xvfb: the window's class is the desktop
# entry's; the first run in a window writes the settings file with its
# defaults; F12 saves a screenshot in the player's data folder; losing the
# focus pauses an unscripted game and getting it back resumes; P pauses (the
# title says so and the game's passes stop) and resumes.
set -euo pipefail
GAME=$1 X_CLOSE=$2
source "$(dirname "$0")/xvfb_env.sh"
export HOME="$WORK/home" XDG_DATA_HOME="$WORK/home/data" XDG_CONFIG_HOME="$WORK/home/config"
mkdir -p "$HOME"
fail() { echo "e2e_desktop: $*" >&2; cat "$WORK/out.log" >&2 || true; exit 1; }
title() { xdotool getwindowname "$1"; }
# Waits up to 30 s (a loaded machine answers slowly) for the window's title
# to read $2.
wait_title() {
  for _ in $(seq 600); do [ "$(title "$1")" = "$2" ] && return 0; sleep 0.05; done
  fail "the title stayed '$(title "$1")', not '$2'"
}
ROOT_WINDOW=$(xwininfo -root | awk '/Window id:/ {print $4}')

# An unscripted run: settings written, class, screenshot, focus pause.
"$GAME" --scale 1 --seed 3 >"$WORK/out.log" 2>&1 &
GAME_PID=$!
id=$(wait_window)
xprop -id "$id" WM_CLASS | grep -q '= "tidemarrow", "tidemarrow"$' || fail "WM_CLASS: $(xprop -id "$id" WM_CLASS)"
conf="$XDG_CONFIG_HOME/tidemarrow/tidemarrow.conf"
[ -f "$conf" ] || fail "no settings file written on the first run"
grep -q '^key_fire = Up' "$conf" && grep -q '^pause_on_focus_loss = yes' "$conf" || fail "settings file: $(cat "$conf")"
xdotool windowfocus --sync "$id"
sleep 0.3
xdotool key F12
for _ in $(seq 600); do ls "$XDG_DATA_HOME"/tidemarrow/screenshots/tidemarrow-*.png >/dev/null 2>&1 && break; sleep 0.05; done
shot=$({ ls "$XDG_DATA_HOME"/tidemarrow/screenshots/tidemarrow-*.png 2>/dev/null || true; } | head -n1)
[ -n "$shot" ] || fail "F12 saved no screenshot"
[ "$(identify -format '%wx%h' "$shot")" = 640x480 ] || fail "the screenshot is not 640 x 480"
grep -q "screenshot saved to $shot" "$WORK/out.log" || fail "F12 did not say where the screenshot went"
xdotool windowfocus --sync "$ROOT_WINDOW"
wait_title "$id" "Tidemarrow (paused)"
xdotool windowfocus --sync "$id"
wait_title "$id" "Tidemarrow"
# The story takes no window messages: SPACE held ends it, then the close box.
xdotool keydown space
"$X_CLOSE" "$id"
wait_exit "$GAME_PID" 60
GAME_PID=
xdotool keyup space
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE after the close box"

# A scripted run into level 1: P stops the passes, P again lets them go on.
printf 'f1 down SPACE\nf2 up SPACE\n' >"$WORK/keys"
ticks "$WORK/run"
"$GAME" --scale 1 --seed 3 --script "$WORK/keys" --trace "$WORK/run/trace.jsonl" "${TICKS[@]}" \
  >"$WORK/out.log" 2>&1 &
GAME_PID=$!
id=$(wait_window)
passes() { passes_in "$WORK/run/trace.jsonl"; }
wait_until "$GAME_PID" "$WORK/run" "20 passes of level 1" has_passes "$WORK/run/trace.jsonl" 20 ||
  fail "level 1 did not get going"
xdotool windowfocus --sync "$id"
xdotool key p
wait_title "$id" "Tidemarrow (paused)"
sleep 0.5
held=$(passes)
sleep 1
[ "$(passes)" = "$held" ] || fail "the game ran on while paused ($held, then $(passes) passes)"
xdotool key p
wait_title "$id" "Tidemarrow"
wait_until "$GAME_PID" "$WORK/run" "passes after the pause" has_passes "$WORK/run/trace.jsonl" \
  $((held + 6)) || fail "the game did not resume"
"$X_CLOSE" "$id"
wait_exit "$GAME_PID" 30
GAME_PID=
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE after the close box"
[ ! -e "$XDG_DATA_HOME/tidemarrow/highscores.dat" ] || fail "high scores left the data folder"
echo "e2e_desktop: ok"
