#!/usr/bin/env bash
# Frame pacing in the real window under a private Xvfb: the game plays for
# SECONDS of level play (SPACE held through the story and on the high-score
# table, so a lost game starts over; sailing, aiming, firing and dropping
# meanwhile), with the trace's real time on (--trace-real-time).
#
#   scripts/measure/pacing.sh GAME [SECONDS] [FIGURES.json]
#
# Checks, over consecutive passes that are both level frames:
#   - game clock: no frame shorter than 33 ms (the trace's clock is read after
#     the frame wait, so successive readings are at least one frame apart);
#   - real time (real_us, a steady clock at the end of each pass): median at
#     most 34 ms, 99th percentile at most 36 ms;
# and reports the share of one core the game took and its peak memory.
# Exit 0 when the limits hold, 1 otherwise.
set -euo pipefail
GAME=$(realpath "${1:?the built tidemarrow}")
SECONDS_OF_PLAY=${2:-120}
FIGURES=${3:-}
[ -n "$FIGURES" ] && FIGURES=$(realpath -m "$FIGURES")
export GAME
source "$(dirname "$0")/../../tests/xvfb/xvfb_env.sh"

# The story takes about 13 s of game clock before level 1 starts, and every
# lost game spends some 15 s on the game over, the table and the story
# again: half as much time again covers the restarts.
max_ms=$(( (SECONDS_OF_PLAY * 3 / 2 + 14) * 1000 ))
python3 - "$max_ms" >"$WORK/keys" <<'EOF'
import random, sys
until = int(sys.argv[1])
rng = random.Random(1)
print("f1 down SPACE")
t = 14000
while t < until:
    side = rng.choice(("Z", "X"))
    hold = rng.randint(200, 1500)
    print("%dms down %s" % (t, side))
    print("%dms up %s" % (t + hold, side))
    t += hold + rng.randint(50, 600)
for key, every in (("UP", 450), ("DOWN", 650), ("LEFT", 2300), ("RIGHT", 2100)):
    t = 14000 + rng.randint(0, every)
    while t < until:
        print("%dms tap %s" % (t, key))
        t += every + rng.randint(0, every)
EOF

load_before=$(cut -d' ' -f1 /proc/loadavg)
/usr/bin/time -f '%U %S %e %M' -o "$WORK/time" \
  "$GAME" --seed 1 --mute --script "$WORK/keys" --max-ms "$max_ms" \
  --trace "$WORK/trace.jsonl" --trace-real-time >"$WORK/out.log" 2>&1 || {
  echo "pacing: the game failed:"; cat "$WORK/out.log"; exit 1; }

load_after=$(cut -d' ' -f1 /proc/loadavg)

python3 - "$WORK/trace.jsonl" "$WORK/time" "$SECONDS_OF_PLAY" "$FIGURES" "$load_before $load_after" <<'EOF'
import json, statistics, sys
trace, time_file, seconds, figures_file = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
load = [float(x) for x in sys.argv[5].split()]
passes = [json.loads(line) for line in open(trace)]
user, system, wall, peak_kb = open(time_file).read().split()[-4:]
game_ms, real_ms = [], []
for before, after in zip(passes, passes[1:]):
    play = lambda p: p["game_state"] % 2 == 1 and p["game_state"] <= 9
    if not (play(before) and play(after) and after["frame"] == before["frame"] + 1):
        continue
    game_ms.append((after["clock"] - before["clock"]) % 2**32)
    real_ms.append((after["real_us"] - before["real_us"]) / 1000.0)
if not real_ms:
    print("pacing: no level frames in the trace"); sys.exit(1)
real_sorted = sorted(real_ms)
def percentile(p):
    return real_sorted[min(len(real_sorted) - 1, int(round(p / 100.0 * (len(real_sorted) - 1))))]
cpu = float(user) + float(system)
f = {
    "level_frames": len(real_ms),
    "level_seconds": round(sum(real_ms) / 1000.0, 1),
    "game_clock_min_ms": min(game_ms),
    "game_clock_max_ms": max(game_ms),
    "real_min_ms": round(real_sorted[0], 2),
    "real_median_ms": round(statistics.median(real_ms), 2),
    "real_p99_ms": round(percentile(99), 2),
    "real_max_ms": round(real_sorted[-1], 2),
    "frames_over_36_ms": sum(1 for r in real_ms if r > 36.0),
    "cpu_seconds": round(cpu, 2),
    "wall_seconds": float(wall),
    "cpu_percent_of_one_core": round(100.0 * cpu / float(wall), 1),
    "peak_rss_kb": int(peak_kb),
    "load_average_before_after": load,
}
ok = (f["game_clock_min_ms"] >= 33 and f["real_median_ms"] <= 34.0 and f["real_p99_ms"] <= 36.0)
f["ok"] = ok
print("pacing: %d level frames (%.0f s): game clock %d-%d ms; real time min %.2f, median %.2f, "
      "99th percentile %.2f, max %.2f ms (%d over 36 ms); CPU %.1f%% of one core; peak RSS %d kB; "
      "load average %.2f before, %.2f after"
      % (f["level_frames"], f["level_seconds"], f["game_clock_min_ms"], f["game_clock_max_ms"],
         f["real_min_ms"], f["real_median_ms"], f["real_p99_ms"], f["real_max_ms"],
         f["frames_over_36_ms"], f["cpu_percent_of_one_core"], f["peak_rss_kb"], load[0], load[1]))
if figures_file:
    json.dump(f, open(figures_file, "w"), indent=1)
print("pacing: %s" % ("ok" if ok else
      "FAILED (limits: game clock >= 33 ms, real median <= 34 ms, 99th percentile <= 36 ms)"))
sys.exit(0 if ok else 1)
EOF
