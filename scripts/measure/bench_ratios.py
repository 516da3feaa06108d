#!/usr/bin/env python3
"""Runs the benchmarks and prints each one's time as a ratio to its floor
measured in the same run, as a Markdown table.

    scripts/measure/bench_ratios.py TM_BENCH [--repetitions N] [--filter REGEX]
                            [--json FILE] [--from-json FILE]

The benchmarks state their floors in one of two ways, both read here:
  - a counter holding the ratio itself: `ratio`, `ratio_to_floor` or
    `x_floor` (subject and floor timed alternately inside one benchmark);
  - a benchmark of its own whose name holds "Floor": `BM_X_Floor_Y` or
    `BM_XFloor` is the floor of every benchmark named `BM_X...` that has no
    ratio counter; the ratio is the subject's CPU time over the floor's.
A memory benchmark with counters `peak_rss_kb_after_N` for several N is
given the ratio of its peak after the most rounds to its peak after the
fewest. A benchmark with none of these is listed with its counters and "no
floor". With repetitions, the medians are used.
"""

import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

RATIO_COUNTERS = ("ratio_to_floor", "x_floor", "ratio")
SKIP_KEYS = {
    "name", "family_index", "per_family_instance_index", "run_name", "run_type", "repetitions",
    "repetition_index", "threads", "iterations", "real_time", "cpu_time", "time_unit",
    "aggregate_name", "aggregate_unit", "label", "error_occurred", "error_message",
}
MEMORY = re.compile(r"^peak_rss_kb_after_(\d+)$")
FLOOR = re.compile(r"^(?P<prefix>.*?)_?Floor(?:_.*)?$")


def run_benchmarks(binary, repetitions, bench_filter):
    out = tempfile.NamedTemporaryFile(prefix="tm_bench_", suffix=".json", delete=False)
    out.close()
    binary = os.path.abspath(binary)
    args = [binary, "--benchmark_out=%s" % out.name, "--benchmark_out_format=json"]
    if repetitions > 1:
        args += ["--benchmark_repetitions=%d" % repetitions,
                 "--benchmark_report_aggregates_only=true"]
    if bench_filter:
        args.append("--benchmark_filter=%s" % bench_filter)
    # From the build folder, which holds the game's data (fonts/).
    build = os.path.dirname(os.path.dirname(binary))
    result = subprocess.run(args, cwd=build, stdout=subprocess.DEVNULL)
    if result.returncode != 0:
        sys.exit("bench: %s failed with exit code %d" % (binary, result.returncode))
    with open(out.name) as f:
        data = json.load(f)
    os.unlink(out.name)
    return data


def base_name(entry):
    """The benchmark's name without Google Benchmark's decorations."""
    name = entry.get("run_name", entry["name"])
    for suffix in ("/manual_time", "/real_time"):
        name = name.replace(suffix, "")
    return re.sub(r"/iterations:\d+", "", name)


def pick(data):
    """One entry per benchmark: the median when there are repetitions."""
    entries = {}
    for e in data["benchmarks"]:
        if e.get("run_type") == "aggregate":
            if e.get("aggregate_name") != "median":
                continue
        elif any(x.get("run_type") == "aggregate" for x in data["benchmarks"]):
            continue
        entries.setdefault(base_name(e), e)
    return entries


def to_ms(entry, key):
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[entry.get("time_unit", "ns")]
    return entry[key] * scale


def counters(entry):
    return {k: v for k, v in entry.items() if k not in SKIP_KEYS and isinstance(v, (int, float))}


def number(v):
    if isinstance(v, float):
        if v == int(v) and abs(v) >= 100:
            return "%d" % v
        return "%.3g" % v
    return str(v)


def rows(data):
    entries = pick(data)
    floors = {}
    for name, e in entries.items():
        m = FLOOR.match(name)
        if m and m.group("prefix") and not any(k in e for k in RATIO_COUNTERS):
            floors[name] = m.group("prefix")
    out = []
    for name, e in entries.items():
        extra = counters(e)
        time_ms = to_ms(e, "real_time")
        row = {"name": name, "time_ms": time_ms, "label": e.get("label", ""), "floor": "",
               "ratio": None, "counters": {}}
        ratio_key = next((k for k in RATIO_COUNTERS if k in extra), None)
        if name in floors:
            row["floor"] = "is the floor of %s*" % floors[name]
            row["counters"] = extra
        elif ratio_key:
            row["ratio"] = extra.pop(ratio_key)
            row["floor"] = "timed alternately inside the benchmark (`%s`)" % ratio_key
            row["counters"] = extra
        else:
            floor = next((f for f, prefix in floors.items() if name.startswith(prefix)), None)
            memory = sorted((int(m.group(1)), k) for k in extra
                            for m in [MEMORY.match(k)] if m)
            if floor:
                row["ratio"] = to_ms(e, "cpu_time") / to_ms(entries[floor], "cpu_time")
                row["floor"] = "`%s` (CPU time)" % floor
            elif len(memory) >= 2:
                # A memory benchmark: its peak after the most rounds over the
                # peak after the fewest.
                (first, first_key), (last, last_key) = memory[0], memory[-1]
                row["ratio"] = extra[last_key] / extra[first_key] if extra[first_key] else None
                row["floor"] = "its own peak memory after %d (`%s` / `%s`)" % (
                    first, last_key, first_key)
            else:
                row["floor"] = "no floor"
            row["counters"] = extra
        out.append(row)
    return out


def markdown(rows_list):
    lines = ["| benchmark | time | ratio to floor | floor | other figures |",
             "|---|---|---|---|---|"]
    for r in rows_list:
        t = r["time_ms"]
        time_text = "%.3g ms" % t if t >= 1 else "%.3g us" % (t * 1000)
        ratio = "**%.2f**" % r["ratio"] if r["ratio"] is not None else "-"
        other = ", ".join("%s %s" % (k, number(v)) for k, v in sorted(r["counters"].items()))
        if r["label"]:
            other = (other + "; " if other else "") + r["label"]
        lines.append("| %s | %s | %s | %s | %s |" % (r["name"], time_text, ratio, r["floor"], other))
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("binary", nargs="?", help="the built tm_bench")
    parser.add_argument("--repetitions", type=int, default=1)
    parser.add_argument("--filter", default="")
    parser.add_argument("--json", help="also write Google Benchmark's JSON here")
    parser.add_argument("--from-json", help="read a JSON written earlier instead of running")
    args = parser.parse_args()
    if args.from_json:
        with open(args.from_json) as f:
            data = json.load(f)
    elif args.binary:
        data = run_benchmarks(args.binary, args.repetitions, args.filter)
    else:
        parser.error("give the tm_bench binary or --from-json")
    if args.json:
        with open(args.json, "w") as f:
            json.dump(data, f, indent=1)
    ctx = data.get("context", {})
    repetitions = max([e.get("repetitions", 1) for e in data.get("benchmarks", [])] or [1])
    print("Benchmarks: %s CPUs at %s MHz, load average %s; %s" % (
        ctx.get("num_cpus", "?"), ctx.get("mhz_per_cpu", "?"),
        " ".join("%.2f" % x for x in ctx.get("load_avg", [])),
        "medians of %d repetitions" % repetitions if repetitions > 1 else "one run"))
    print()
    print(markdown(rows(data)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
