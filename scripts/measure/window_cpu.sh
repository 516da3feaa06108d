#!/usr/bin/env bash
# Measures what the window costs while playing: the game runs fullscreen on
# a private Xvfb screen of the given size, under a window manager, SPACE held
# into level 1; the CPU time it takes from 16 s to 46 s of play (the level,
# the title screens excluded) is printed as per cent of one core, with the
# share of the level's frames that took over 36 ms (from the trace's real_us).
# A loaded machine slows the game down and so shows fewer frames; the CPU time
# per frame of the level played between the two samples is printed too, and
# compares better between runs than the per cent.
# Usage: scripts/measure/window_cpu.sh BUILD_DIR WIDTHxHEIGHT [game options...]
# e.g.   scripts/measure/window_cpu.sh build 1920x1080 --scaling fit
set -euo pipefail
BUILD=$(cd "$1" && pwd) SCREEN=$2
shift 2
WORK=$(mktemp -d)
trap 'kill $GAME_PID $WM_PID $XVFB_PID 2>/dev/null || true; rm -rf "$WORK"' EXIT
GAME_PID= WM_PID=
exec 9>"$WORK/display"
Xvfb -displayfd 9 -screen 0 "${SCREEN}x24" -nolisten tcp -noreset >/dev/null 2>&1 &
XVFB_PID=$!
for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$WORK/display")" SDL_AUDIODRIVER=dummy HOME="$WORK"
openbox --sm-disable >/dev/null 2>&1 &
WM_PID=$!
sleep 1
for d in graphics sounds fonts; do ln -s "$BUILD/$d" "$WORK/$d"; done
cd "$WORK"
printf 'f1 down SPACE\nf2 up SPACE\n' >keys
"$BUILD/tidemarrow" --fullscreen --seed 1 --script keys --max-ms 50000 --trace trace.jsonl \
  --trace-real-time "$@" >game.log 2>&1 &
GAME_PID=$!
ticks() { awk '{print $14 + $15}' "/proc/$GAME_PID/stat"; }
sleep 16
a=$(ticks) ta=${EPOCHREALTIME/./}
sleep 30
b=$(ticks) tb=${EPOCHREALTIME/./}
hz=$(getconf CLK_TCK)
wait "$GAME_PID" || true
GAME_PID=
slow=$(TA=$ta TB=$tb TICKS=$((b - a)) HZ=$hz python3 - <<'PY'
import json, os, time
lines = [json.loads(l) for l in open("trace.jsonl")]
real = [l["real_us"] for l in lines if l["game_state"] == 1]
gaps = [b - a for a, b in zip(real, real[1:])]
# The samples' wall-clock times on the steady clock the trace's real_us counts.
off = time.clock_gettime_ns(time.CLOCK_MONOTONIC) // 1000 - time.time_ns() // 1000
ta, tb = int(os.environ["TA"]) + off, int(os.environ["TB"]) + off
played = sum(ta <= r < tb for r in real)
cpu_ms = int(os.environ["TICKS"]) / int(os.environ["HZ"]) * 1000
per = f"{cpu_ms / played:.1f} ms of CPU per frame ({played} frames)" if played else "no level frames"
print(f"{100 * sum(g > 36000 for g in gaps) / max(1, len(gaps)):.1f} % of {len(gaps)} frames over 36 ms; {per}")
PY
)
awk -v a="$a" -v b="$b" -v hz="$hz" -v s="$SCREEN" -v o="$*" -v slow="$slow" \
  'BEGIN { printf "%s %s: %.1f %% of one core; %s\n", s, o, (b - a) / hz / 30 * 100, slow }'
