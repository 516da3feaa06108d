#!/usr/bin/env python3
"""Soak runner: plays many whole games of the built game, headless.

Two modes, usable together:

  --games N   plays games until N have been played, in processes with random
              seeds and random but plausible key scripts (sailing, aiming,
              firing, dropping, SPACE on the screens, now and then Escape),
              several games in a row per process. Build the game with
              -DTM_SANITIZE=ON: any sanitizer report, crash, non-zero exit or
              hang fails the run. The script, seed and command of a failing
              process are kept in --keep.

  --long N    one process plays N games in a row (SPACE held: every lost game
              restarts from the high-score table), and its memory is read
              from /proc/<pid>/status while it plays (every fourth pass and
              at the end of every game). Fails when the lowest of the peaks
              seen in the last five games exceeds the lowest of the five games
              up to game 10 (the middle game of a run shorter than 20), or
              VmHWM after the last game exceeds VmHWM after game 10, by more
              than --growth-kb.

The trace (--trace) is read through a pipe: a record with game_state 0 or 11
is a game that reached its end (a new game follows, or the game quits). The
figures are printed and, with --json, written for docs/PERFORMANCE.md.
"""

import argparse
import json
import os
import random
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

KEYS_PLAY = ("Z", "X", "LEFT", "RIGHT", "UP", "DOWN")
STATE = re.compile(rb'"game_state":(-?\d+)')
FRAME = re.compile(rb'"frame":(\d+)')
CLOCK = re.compile(rb'"clock":(\d+)')
SCORE = re.compile(rb'"total_score":(-?\d+)')
SANITIZER = re.compile(r"Sanitizer|runtime error:|LeakSanitizer")


# --- Key scripts ----------------------------------------------------------------------


def hold_stream(rng, keys, until_ms, hold, idle, start=14000):
    """Events of one group of keys: one of `keys` held for a random time in
    `hold` (ms), then nothing for a random time in `idle`, until `until_ms`."""
    events = []
    t = start + rng.randrange(0, 2000)
    while t < until_ms:
        key = rng.choice(keys)
        length = rng.randint(*hold)
        events.append((t, "down", key))
        events.append((t + length, "up", key))
        t += length + rng.randint(*idle)
    return events


def play_events(rng, until_ms, density=1.0):
    """A player's hands: sailing, aiming, firing and dropping, each at its own
    pace, overlapping as a player's do. `density` < 1 spaces them out."""
    def idle(lo, hi):
        return (int(lo / density), int(hi / density))

    events = []
    events += hold_stream(rng, ("Z", "X"), until_ms, (80, 1500), idle(0, 1200))
    events += hold_stream(rng, ("LEFT", "RIGHT"), until_ms, (30, 700), idle(100, 2500))
    events += hold_stream(rng, ("UP",), until_ms, (20, 900), idle(50, 1500))
    events += hold_stream(rng, ("DOWN",), until_ms, (20, 900), idle(50, 1500))
    return events


def space_events(rng, style, until_ms):
    """SPACE on the screens. held: down all the time (every screen is left at
    once, every lost game restarts); taps: pressed now and then, so screens
    wait; spells: held and released for random spells."""
    if style == "held":
        return [(0, "down", "SPACE")]
    events = []
    t = rng.randrange(0, 3000)
    while t < until_ms:
        if style == "taps":
            events.append((t, "tap", "SPACE"))
            t += rng.randint(300, 6000)
        else:
            length = rng.randint(200, 20000)
            events.append((t, "down", "SPACE"))
            events.append((t + length, "up", "SPACE"))
            t += length + rng.randint(100, 8000)
    return events


def make_script(rng, max_ms, escape_probability):
    style = rng.choice(("held", "taps", "spells"))
    events = space_events(rng, style, max_ms) + play_events(rng, max_ms)
    escape = None
    if rng.random() < escape_probability:
        escape = rng.randint(20000, max(20001, max_ms - 1000))
        events.append((escape, "tap", "ESCAPE"))
    # Lines in time order, some as pass numbers would need a trace: all in ms.
    events.sort(key=lambda e: e[0])
    lines = ["# soak: style %s%s" % (style, ", escape at %d ms" % escape if escape else "")]
    lines += ["%dms %s %s" % e for e in events]
    return "\n".join(lines) + "\n", style


# SIGTERM or Ctrl-C: the process in play is finished and the figures so far
# are written.
STOP = {"asked": False}


def ask_to_stop(signum, frame):
    STOP["asked"] = True


# --- Running the game -----------------------------------------------------------------


def data_folder(game, base):
    """A scratch data folder holding links to the build's data; the game's
    highscores.dat is kept there."""
    folder = tempfile.mkdtemp(prefix="tidemarrow-soak-", dir=base)
    build = os.path.dirname(os.path.abspath(game))
    for name in ("graphics", "sounds", "fonts"):
        os.symlink(os.path.join(build, name), os.path.join(folder, name))
    return folder


def memory_kb(pid):
    """VmRSS and VmHWM of a live process, in kB."""
    rss = hwm = 0
    try:
        with open("/proc/%d/status" % pid) as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    rss = int(line.split()[1])
                elif line.startswith("VmHWM:"):
                    hwm = int(line.split()[1])
    except OSError:
        pass
    return rss, hwm


class Process:
    """One run of the game with its trace read through a pipe."""

    def __init__(self, game, folder, seed, script_text, max_ms, extra=()):
        self.folder = folder
        self.script = os.path.join(folder, "keys.txt")
        with open(self.script, "w") as f:
            f.write(script_text)
        read_end, write_end = os.pipe()
        self.args = [os.path.abspath(game), "--headless", "--seed", str(seed), "--script",
                     "keys.txt", "--trace", "/dev/fd/%d" % write_end]
        if max_ms:
            self.args += ["--max-ms", str(max_ms)]
        self.args += list(extra)
        self.errors = open(os.path.join(folder, "stderr.txt"), "w+")
        env = dict(os.environ)
        # Sanitizer builds: stop at the first report, leaks included.
        env.setdefault("ASAN_OPTIONS", "detect_leaks=1:halt_on_error=1")
        env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
        self.proc = subprocess.Popen(self.args, cwd=folder, env=env, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=self.errors,
                                     pass_fds=(write_end,))
        os.close(write_end)
        self.pipe = os.fdopen(read_end, "rb", buffering=1 << 16)
        self.games_ended = 0
        self.last_state = None
        self.passes = 0
        self.last_clock = 0
        self.scores = []

    def lines(self, stall_seconds):
        """Yields the trace records as they come; raises TimeoutError when the
        game writes none for `stall_seconds`."""
        fd = self.pipe.fileno()
        buffered = b""
        while True:
            ready, _, _ = select.select([fd], [], [], stall_seconds)
            if not ready:
                raise TimeoutError("no pass ended for %d s" % stall_seconds)
            chunk = os.read(fd, 1 << 16)
            if not chunk:
                return
            buffered += chunk
            *complete, buffered = buffered.split(b"\n")
            for line in complete:
                yield line

    def take(self, line):
        """Counts a trace record; returns True when it ends a game."""
        self.passes += 1
        head = line[:160]
        state = STATE.search(head)
        clock = CLOCK.search(head)
        if clock:
            self.last_clock = int(clock.group(1))
        if state:
            self.last_state = int(state.group(1))
        if self.last_state in (0, 11):
            score = SCORE.search(head)
            self.scores.append(int(score.group(1)) if score else None)
            self.games_ended += 1
            return True
        return False

    def finish(self, timeout):
        try:
            code = self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.kill()
            return None
        return code

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()

    def stderr_text(self):
        self.errors.flush()
        self.errors.seek(0)
        return self.errors.read()

    def close(self):
        self.pipe.close()
        self.errors.close()


# --- The two modes ----------------------------------------------------------------------


def soak(args, rng, base):
    """Processes with random seeds and scripts until args.games games were
    played. Returns (figures, failures)."""
    total_games = 0
    processes = 0
    failures = []
    passes = 0
    game_clock_ms = 0
    styles = {}
    started = time.monotonic()
    while total_games < args.games and not STOP["asked"]:
        seed = rng.randrange(1, 2**31)
        max_ms = rng.randint(args.min_minutes * 60000, args.max_minutes * 60000)
        script, style = make_script(rng, max_ms, args.escape)
        folder = data_folder(args.game, base)
        process = Process(args.game, folder, seed, script, max_ms)
        processes += 1
        problem = None
        game_started = time.monotonic()
        try:
            for line in process.lines(args.stall):
                if process.take(line):
                    game_started = time.monotonic()
                if time.monotonic() - game_started > args.game_timeout:
                    raise TimeoutError("one game took more than %d s" % args.game_timeout)
            code = process.finish(args.stall)
            if code is None:
                problem = "did not exit %d s after its last pass" % args.stall
            elif code < 0:
                problem = "killed by signal %d" % -code
            elif code != 0:
                problem = "exit code %d" % code
        except TimeoutError as hang:
            process.kill()
            problem = "hung: %s" % hang
        errors = process.stderr_text()
        if SANITIZER.search(errors):
            problem = "sanitizer report" + (" (%s)" % problem if problem else "")
        # The game cut short by --max-ms or ended by Escape in a level counts
        # as played too (it ran to its end), and so does the game a failing
        # process failed in.
        unfinished = process.passes and process.last_state not in (0, 11)
        games = process.games_ended + (1 if unfinished or problem else 0)
        total_games += games
        passes += process.passes
        game_clock_ms += process.last_clock
        styles[style] = styles.get(style, 0) + 1
        process.close()
        if problem:
            kept = os.path.join(args.keep, "soak-%d" % seed)
            shutil.rmtree(kept, ignore_errors=True)
            shutil.copytree(folder, kept, symlinks=True)
            command = "cd %s && %s" % (kept, " ".join(
                a if not a.startswith("/dev/fd/") else "trace.jsonl" for a in process.args))
            failures.append({"seed": seed, "problem": problem, "folder": kept,
                             "command": command, "stderr": errors[-3000:]})
            print("soak: process %d (seed %d): %s\n  reproduce: %s\n%s" %
                  (processes, seed, problem, command, errors[-3000:]), flush=True)
        shutil.rmtree(folder, ignore_errors=True)
        if len(failures) >= args.max_failures:
            print("soak: stopping after %d failures" % len(failures), flush=True)
            break
        if args.verbose or processes % 10 == 0:
            print("soak: %d processes, %d games, %d passes, %.0f s" %
                  (processes, total_games, passes, time.monotonic() - started), flush=True)
    figures = {
        "stopped_early": total_games < args.games,
        "games": total_games,
        "processes": processes,
        "passes": passes,
        "game_clock_hours": round(game_clock_ms / 3.6e6, 2),
        "wall_seconds": round(time.monotonic() - started, 1),
        "styles": styles,
        "failures": len(failures),
    }
    return figures, failures


def long_run(args, rng, base):
    """One process playing args.long games in a row; its memory per game."""
    per_game_ms = 120000
    until = args.long * per_game_ms
    # SPACE held throughout; the hands play at a third of the usual pace for
    # the first hour, so that the script stays small (the game looks through
    # it at every keyboard read), then UP and DOWN stay held.
    events = [(0, "down", "SPACE")]
    events += play_events(rng, min(until, 3600000), density=0.33)
    events += [(3600000 + 500, "down", "UP"), (3600000 + 500, "down", "DOWN")]
    events.sort(key=lambda e: e[0])
    script = "# soak: one long process\n" + "".join("%dms %s %s\n" % e for e in events)
    seed = rng.randrange(1, 2**31)
    folder = data_folder(args.game, base)
    process = Process(args.game, folder, seed, script, min(until, 2**32 - 1))
    records = []  # per game: passes, peak RSS seen in it, VmHWM and VmRSS at its end
    peak_in_game = 0
    problem = None
    started = time.monotonic()
    game_started = started
    try:
        for line in process.lines(args.stall):
            ended = process.take(line)
            if process.passes % 4 == 0 or ended:
                rss, hwm = memory_kb(process.proc.pid)
                peak_in_game = max(peak_in_game, rss)
            if ended:
                records.append({"game": process.games_ended, "passes": process.passes,
                                "peak_rss_kb": peak_in_game, "hwm_kb": hwm, "rss_kb": rss,
                                "seconds": round(time.monotonic() - started, 2)})
                peak_in_game = rss
                game_started = time.monotonic()
                if args.verbose and process.games_ended % 50 == 0:
                    print("long: game %d, VmHWM %d kB, VmRSS %d kB" %
                          (process.games_ended, hwm, rss), flush=True)
                if process.games_ended >= args.long:
                    break
            if time.monotonic() - game_started > args.game_timeout:
                raise TimeoutError("one game took more than %d s" % args.game_timeout)
    except TimeoutError as hang:
        problem = "hung: %s" % hang
    alive = process.proc.poll() is None
    process.kill()
    errors = process.stderr_text()
    process.close()
    if problem is None and not alive:
        problem = "the game ended by itself after %d games (exit %s)" % (
            process.games_ended, process.proc.returncode)
    if problem is None and SANITIZER.search(errors):
        problem = "sanitizer report"
    if problem is None and len(records) < args.long:
        problem = "only %d games" % len(records)
    shutil.rmtree(folder, ignore_errors=True)

    figures = {"games": len(records), "seed": seed,
               "wall_seconds": round(time.monotonic() - started, 1)}
    if records:
        # Game 10 is the reference (the first games still reach places that
        # load more); a run of fewer than 20 games compares with its middle.
        reference = 10 if len(records) >= 20 else max(1, len(records) // 2)
        first, last = records[reference - 1], records[-1]
        # One game's peak is a sample taken while it plays, and a game that
        # gets further (a level's start, a sound's first mix) lifts it by up
        # to 2 MB that the next games give back; how far the sampling lags
        # the game depends on the machine's load. A leak lifts every game's
        # peak, the lowest of five too, so those are compared.
        window = min(5, reference)
        peaks = [r["peak_rss_kb"] for r in records]
        reference_low = min(peaks[reference - window:reference])
        last_low = min(peaks[-window:])
        figures.update({
            "reference_game": reference,
            "reference_peak_rss_kb": first["peak_rss_kb"],
            "reference_hwm_kb": first["hwm_kb"],
            "last_peak_rss_kb": last["peak_rss_kb"],
            "last_hwm_kb": last["hwm_kb"],
            "window_games": window,
            "reference_low_peak_rss_kb": reference_low,
            "last_low_peak_rss_kb": last_low,
            "hwm_growth_kb": last["hwm_kb"] - first["hwm_kb"],
            "peak_rss_growth_kb": last_low - reference_low,
            "samples": [r for r in records
                        if r["game"] in (1, reference, 100, 250, 500, 750, len(records))],
            "peak_rss_kb_per_game": peaks,
        })
        if problem is None and (figures["hwm_growth_kb"] > args.growth_kb or
                                figures["peak_rss_growth_kb"] > args.growth_kb):
            problem = ("memory grew: lowest peak %d kB in games %d-%d, %d kB in games %d-%d "
                       "(VmHWM %d -> %d kB after games %d and %d)" % (
                           reference_low, reference - window + 1, reference,
                           last_low, len(records) - window + 1, len(records),
                           first["hwm_kb"], last["hwm_kb"], reference, len(records)))
    figures["problem"] = problem
    return figures, problem


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--game", required=True, help="the built tidemarrow")
    parser.add_argument("--games", type=int, default=0, help="games to play in random processes")
    parser.add_argument("--long", type=int, default=0, help="games to play in one process")
    parser.add_argument("--seed", type=int, default=None, help="seed of the soak's choices")
    parser.add_argument("--min-minutes", type=int, default=1,
                        help="shortest --max-ms of a process, in minutes of game clock")
    parser.add_argument("--max-minutes", type=int, default=12,
                        help="longest --max-ms of a process, in minutes of game clock")
    parser.add_argument("--escape", type=float, default=0.3,
                        help="share of processes whose script taps Escape once")
    parser.add_argument("--stall", type=int, default=120,
                        help="seconds without a finished pass that count as a hang")
    parser.add_argument("--game-timeout", type=int, default=300,
                        help="seconds one game may take before it counts as a hang")
    parser.add_argument("--max-failures", type=int, default=3,
                        help="stop the soak after this many failing processes")
    parser.add_argument("--growth-kb", type=int, default=1024,
                        help="allowed growth of the peak memory in the long run")
    parser.add_argument("--keep", default="soak-failures", help="where failing runs are kept")
    parser.add_argument("--json", help="write the figures here")
    parser.add_argument("--verbose", action="store_true")
    args = parser.parse_args()
    if not (args.games or args.long):
        parser.error("nothing to do: give --games and/or --long")
    if not os.access(args.game, os.X_OK):
        parser.error("%s is not an executable" % args.game)
    signal.signal(signal.SIGTERM, ask_to_stop)
    signal.signal(signal.SIGINT, ask_to_stop)
    seed = args.seed if args.seed is not None else random.randrange(2**31)
    rng = random.Random(seed)
    print("soak seed %d (repeat the same choices with --seed %d)" % (seed, seed), flush=True)
    os.makedirs(args.keep, exist_ok=True)
    args.keep = os.path.abspath(args.keep)
    base = tempfile.mkdtemp(prefix="tidemarrow-soak-")
    out = {"soak_seed": seed, "game": os.path.abspath(args.game),
           "command": " ".join([os.path.basename(sys.argv[0])] + sys.argv[1:])}
    failed = False
    try:
        if args.games:
            figures, failures = soak(args, rng, base)
            out["soak"] = figures
            out["soak_failures"] = failures
            print("soak: %d games in %d processes (%d passes, %.1f h of game clock) in %.0f s: "
                  "%d failed" % (figures["games"], figures["processes"], figures["passes"],
                                 figures["game_clock_hours"], figures["wall_seconds"],
                                 len(failures)), flush=True)
            failed |= bool(failures) or figures["stopped_early"]
            if figures["stopped_early"]:
                print("soak: stopped before %d games" % args.games, flush=True)
        if args.long:
            figures, problem = long_run(args, rng, base)
            out["long"] = figures
            if "reference_game" in figures:
                ref, last, window = figures["reference_game"], figures["games"], figures["window_games"]
                print("long: %d games in one process in %.0f s; lowest peak RSS %d kB in games "
                      "%d-%d, %d kB in games %d-%d (games %d and %d: %d and %d kB; "
                      "VmHWM %d -> %d kB)" %
                      (last, figures["wall_seconds"],
                       figures["reference_low_peak_rss_kb"], ref - window + 1, ref,
                       figures["last_low_peak_rss_kb"], last - window + 1, last,
                       ref, last, figures["reference_peak_rss_kb"], figures["last_peak_rss_kb"],
                       figures["reference_hwm_kb"], figures["last_hwm_kb"]), flush=True)
            if problem:
                print("long: FAILED: %s" % problem, flush=True)
                failed = True
    finally:
        shutil.rmtree(base, ignore_errors=True)
    if args.json:
        with open(args.json, "w") as f:
            json.dump(out, f, indent=1)
    print("soak seed %d: %s" % (seed, "FAILED" if failed else "ok"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
