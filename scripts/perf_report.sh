#!/usr/bin/env bash
# Writes the figures of docs/PERFORMANCE.md as Markdown on stdout: the
# machine, every benchmark as a ratio to its floor measured in the same run,
# the soak, the frame pacing and the fuzzing figures.
#
#   scripts/perf_report.sh [FIGURES_DIR] [FUZZ_FIGURES.md]
#
# FIGURES_DIR (default build/figures) holds what the make targets leave there:
#   bench.json       make bench        (Google Benchmark's JSON)
#   soak.json        make soak         (games in random processes, sanitizers on)
#   soak-long.json   make soak         (one process, many games, its memory)
#   pacing.json      make pacing       (the window under Xvfb)
# FUZZ_FIGURES.md (default build-fuzz/fuzz-figures.md) is written by
# scripts/run_fuzzers.sh (make fuzz FUZZ_SECONDS=600 for the long runs).
# A missing file leaves its section saying which command makes it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
figures=${1:-$root/build/figures}
fuzz=${2:-$root/build-fuzz/fuzz-figures.md}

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
  echo "Command: \`make bench\` (runs \`scripts/bench_ratios.py build/bench/tm_bench --repetitions 3\`)."
  echo "Each ratio is the benchmark's time over its floor's, both measured in the same run."
  echo
  "$root/scripts/bench_ratios.py" --from-json "$figures/bench.json"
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
soak = load("soak.json")
if soak and "soak" in soak:
    s = soak["soak"]
    print("Command: `%s` (soak seed %d), game built with `-DTM_SANITIZE=ON` "
          "(AddressSanitizer, UndefinedBehaviorSanitizer, LeakSanitizer at exit)." %
          (soak["command"], soak["soak_seed"]))
    print()
    print("| games | processes | passes | game clock | wall time | failures |")
    print("|---|---|---|---|---|---|")
    print("| %d | %d | %d | %.1f h | %.0f s | %d |" % (
        s["games"], s["processes"], s["passes"], s["game_clock_hours"], s["wall_seconds"],
        s["failures"]))
    print()
    print("Key scripts by kind of SPACE use: %s." %
          ", ".join("%s %d" % kv for kv in sorted(s["styles"].items())))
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
        print("Peak memory of game %d over game %d: %+d kB (VmHWM %+d kB); limit +1024 kB: %s." % (
            l["games"], l["reference_game"], l["peak_rss_growth_kb"], l["hwm_growth_kb"],
            "held" if not l.get("problem") else "FAILED (%s)" % l["problem"]))
else:
    print("The long process: not measured: run `make soak`.")
print()

print("## Frame pacing")
print()
p = load("pacing.json")
if p:
    print("Command: `make pacing` (`scripts/pacing.sh build/tidemarrow 120`): the window under "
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
else:
    print("Not measured: run `make pacing`.")
print()
EOF

echo "## Fuzzing"
echo
if [ -f "$fuzz" ]; then
  echo "Command: \`make fuzz FUZZ_SECONDS=600\` (\`scripts/run_fuzzers.sh build-fuzz 600\`); each target"
  echo "first replays its committed corpus, then runs on a copy of it."
  echo
  cat "$fuzz"
else
  echo "Not measured: run \`make fuzz FUZZ_SECONDS=600\`."
fi
