#!/usr/bin/env bash
# Writes the figures of docs/PERFORMANCE.md as Markdown on stdout: the
# machine, every benchmark as a ratio to its floor measured in the same run,
# the soak, the frame pacing and the fuzzing figures.
#
#   scripts/measure/perf_report.sh [FIGURES_DIR] [FUZZ_FIGURES.md...]
#
# FIGURES_DIR (default build/figures) holds what the make targets leave there:
#   bench.json       make bench        (Google Benchmark's JSON)
#   soak.json        make soak         (games in random processes, sanitizers on)
#   soak-long.json   make soak         (one process, many games, its memory)
#   pacing.json      make pacing       (the window under Xvfb)
# FUZZ_FIGURES.md (default build-fuzz/fuzz-figures.md) is written by
# scripts/check/fuzzers.sh (make fuzz FUZZ_SECONDS=600 for the long runs); the
# rows of several such files (runs of some targets each) make one table.
# A missing file leaves its section saying which command makes it.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
figures=${1:-$root/build/figures}
shift $(( $# > 0 ? 1 : 0 ))
fuzz=("$@")
[ ${#fuzz[@]} -gt 0 ] || fuzz=("$root/build-fuzz/fuzz-figures.md")

cat <<'DOC'
# Performance and endurance

What the game costs and how it holds up: every benchmark as a ratio to a
floor measured in the same run, the soak (many whole games, sanitizers on;
one long process with its memory watched), frame pacing in the real window,
the table of damaged data files, and the fuzz targets of every file reader.
This file is the output of `scripts/measure/perf_report.sh`; each section names the
command that made its figures.

| command | what it leaves in build/figures/ |
|---|---|
| `make bench` | bench.json (also prints the ratio table) |
| `make soak` (SOAK_GAMES=1000) | soak.json, soak-long.json |
| `make pacing` (PACING_SECONDS=120) | pacing.json |
| `build/tests/test_faults > build/figures/faults.log` (ctest runs it in both builds) | faults.log (faults-asan.log from the sanitizer build) |
| `make fuzz FUZZ_SECONDS=600` | build-fuzz/fuzz-figures.md |
| `scripts/measure/perf_report.sh > docs/PERFORMANCE.md` | this file |

DOC

echo "## Machine"
echo
cpu=$(sed -nE 's/^model name[[:space:]]*: (.*)/\1/p' /proc/cpuinfo | head -1)
mem=$(awk '/^MemTotal/ {printf "%.1f GiB", $2 / 1048576}' /proc/meminfo)
echo "- $(nproc) cores (nproc), ${cpu:-unknown CPU}, $mem of memory"
echo "- $(uname -sr); $( (g++ --version || true) | head -1); $( (clang++ --version || true) | head -1)"
echo "- load average when this report was made: $(cut -d' ' -f1-3 /proc/loadavg) (the machine is shared)"
echo

echo "## Benchmarks"
echo
if [ -f "$figures/bench.json" ]; then
  echo "Command: \`make bench\` (runs \`scripts/measure/bench_ratios.py build/bench/tm_bench --repetitions 3\`)."
  echo "Each ratio is the benchmark's time over its floor's, both measured in the same run."
  echo
  "$root/scripts/measure/bench_ratios.py" --from-json "$figures/bench.json"
else
  echo "Not measured: run \`make bench\`."
fi
echo

python3 - "$figures" <<'EOF'
import json, os, sys
figures = sys.argv[1]

def load(name):
    path = os.path.join(figures, name)
    if not os.path.exists(path):
        return None
    with open(path) as f:
        return json.load(f)

print("## Soak")
print()
runs = [load(name) for name in sorted(os.listdir(figures)) if name.startswith("soak")
        and name.endswith(".json") and name != "soak-long.json"] if os.path.isdir(figures) else []
runs = [r for r in runs if r and "soak" in r]
if runs:
    print("Game built with `-DTM_SANITIZE=ON` (AddressSanitizer, UndefinedBehaviorSanitizer, "
          "LeakSanitizer at exit); random seeds and key scripts, several games a process.")
    print()
    print("| command | soak seed | games | processes | passes | game clock | wall time | failures |")
    print("|---|---|---|---|---|---|---|---|")
    total = {"games": 0, "processes": 0, "passes": 0, "game_clock_hours": 0.0, "failures": 0}
    styles = {}
    for run in runs:
        s = run["soak"]
        clock = "%.1f h" % s["game_clock_hours"] if "game_clock_hours" in s else "-"
        print("| `%s` | %s | %d | %d | %d | %s | %.0f s | %d |" % (
            run["command"], run.get("soak_seed", "-"), s["games"], s["processes"], s["passes"],
            clock, s["wall_seconds"], s["failures"]))
        for key in total:
            total[key] += s.get(key, 0)
        for style, count in s.get("styles", {}).items():
            styles[style] = styles.get(style, 0) + count
        if s.get("stopped_early"):
            print("|  | stopped before its target: %s | | | | | | |" % s.get("note", ""))
    if len(runs) > 1:
        print("| all | | %d | %d | %d | %.1f h | | %d |" % (
            total["games"], total["processes"], total["passes"], total["game_clock_hours"],
            total["failures"]))
    print()
    if styles:
        print("Processes by use of SPACE (held throughout, tapped now and then, held in spells): "
              "%s." % ", ".join("%s %d" % kv for kv in sorted(styles.items())))
else:
    print("Not measured: run `make soak`.")
print()
long_run = load("soak-long.json")
if long_run and "long" in long_run:
    l = long_run["long"]
    print("One process, many games (command: `%s`, release build):" % long_run["command"])
    print()
    print("| game | passes so far | peak RSS in the game | VmHWM after it | seconds |")
    print("|---|---|---|---|---|")
    for r in l.get("samples", []):
        print("| %d | %d | %d kB | %d kB | %.1f |" % (r["game"], r["passes"], r["peak_rss_kb"],
                                                  r["hwm_kb"], r["seconds"]))
    print()
    if "reference_game" in l:
        print("Lowest peak memory of the last %d games over that of the %d up to game %d: %+d kB "
              "(VmHWM after game %d over game %d: %+d kB); limit +1024 kB: %s." % (
            l.get("window_games", 1), l.get("window_games", 1), l["reference_game"],
            l["peak_rss_growth_kb"], l["games"], l["reference_game"], l["hwm_growth_kb"],
            "held" if not l.get("problem") else "FAILED (%s)" % l["problem"]))
else:
    print("The long process: not measured: run `make soak`.")
print()

print("## Frame pacing")
print()
p = load("pacing.json")
if p:
    print("Command: `make pacing` (`scripts/measure/pacing.sh build/tidemarrow 120`): the window under "
          "Xvfb, two minutes of level play; frames are consecutive trace records in level states.")
    print()
    print("| figure | measured | limit |")
    print("|---|---|---|")
    print("| level frames | %d (%.0f s) | |" % (p["level_frames"], p["level_seconds"]))
    print("| shortest frame, game clock | %d ms | >= 33 ms |" % p["game_clock_min_ms"])
    print("| median frame, real time | %.2f ms | <= 34 ms |" % p["real_median_ms"])
    print("| 99th percentile, real time | %.2f ms | <= 36 ms |" % p["real_p99_ms"])
    print("| shortest / longest, real time | %.2f / %.2f ms | |" % (p["real_min_ms"],
                                                               p["real_max_ms"]))
    print("| CPU, share of one core | %.1f %% | |" % p["cpu_percent_of_one_core"])
    print("| peak memory (RSS) | %d kB | |" % p["peak_rss_kb"])
    if "load_average_before_after" in p:
        print("| load average before / after (2 cores, shared) | %.2f / %.2f | |" % tuple(p["load_average_before_after"]))
else:
    print("Not measured: run `make pacing`.")
print()
EOF

cat <<'DOC'
## Bad files

`tests/faults/test_bad_files.cpp`: every picture and sound the game loads and
highscores.dat missing, empty, cut short at three points, noise, a folder and
unreadable (skipped as root), one file at a time; and each of the 54 header
bytes inverted in every picture and the first 44 in every sound, one byte
position a game. Each run plays the autopilot's game (levels 1-4 won, sunk in
level 5) up to a little after the damaged file is first needed, and must end
cleanly (exit 0, no sanitizer report, no hang), play exactly the passes of the
undamaged game and keep a readable highscores.dat.

DOC
found=0
for log in "$figures/faults.log" "$figures/faults-asan.log"; do
  [ -f "$log" ] || continue
  found=1
  build="Release build"; [[ "$log" == *asan* ]] && build="Sanitizer build (-DTM_SANITIZE=ON)"
  echo "$build:"
  echo
  echo "| test | result | time |"
  echo "|---|---|---|"
  sed -nE 's/^\[ +(OK|FAILED) +\] BadFiles\.([A-Za-z_]+) \(([0-9]+) ms\)$/| \2 | \1 | \3 ms |/p' "$log"
  if grep -q "rows not run: running as root" "$log"; then
    echo
    echo "Run as root: the 'unreadable' rows were skipped (permissions do not stop root's reads)."
  fi
  echo
done
if [ $found = 0 ]; then
  echo "Not measured: run \`build/tests/test_faults > build/figures/faults.log\`."
  echo
fi

echo "## Fuzzing"
echo
present=()
for f in "${fuzz[@]}"; do [ -f "$f" ] && present+=("$f"); done
if [ ${#present[@]} -gt 0 ]; then
  echo "Command: \`make fuzz FUZZ_SECONDS=600\` (\`scripts/check/fuzzers.sh build-fuzz 600 [TARGET...]\`);"
  echo "each target first replays its committed corpus, then runs on a copy of it."
  echo
  head -2 "${present[0]}"
  for f in "${present[@]}"; do tail -n +3 "$f"; done | sort
else
  echo "Not measured: run \`make fuzz FUZZ_SECONDS=600\`."
fi

cat <<'DOC'

Reading the fuzz figures: `controllers` feeds the bytes to SDL's own mapping
reader (SDL_GameControllerAddMappingsFromRW), a system library built without
the fuzzer's instrumentation, so its coverage counts only the target's own
branches on SDL's answers, and AddressSanitizer sees inside SDL only through
its interceptors; the figure is small by construction.

## Notes

- Frame pacing depends on the machine being free: on this shared 2-core
  machine at a load average of 6 the 99th percentile rose to 39 ms, at 10 to
  104 ms (the game itself took 4-5 % of a core); the table above is a run with
  the machine otherwise idle.
- The long process's memory is read from /proc/<pid>/status every fourth pass
  and at the end of every game (soak.py --long); VmHWM is the kernel's own
  peak, so it catches what the sampling misses.
DOC

echo
echo "## In the browser"
echo
if [ -f build/figures/web.md ]; then
  cat build/figures/web.md
else
  echo "Not measured: run \`make web-perf\`."
fi
