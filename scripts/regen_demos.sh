#!/usr/bin/env bash
# Records the demos in demos/ anew and writes their expected traces: run it
# after a change of gameplay, look at what changed, and commit the result.
#
#   scripts/regen_demos.sh [--pilot] [BUILD_DIR]     (BUILD_DIR: build/)
#
# Each demos/NAME.script is a key script; its "# seed: N" line gives the seed
# and every "# expect: TEXT" line a piece of the trace that must be there (the
# level won, the game lost, ...), every "# expect-match: REGEX" line a
# pattern (grep -E) some pass must match; a demo whose game misses one is not
# rewritten. NAME.demo is recorded from it headless in a
# fresh folder holding the build's data (so with an empty high-score table),
# and NAME.expected.jsonl.gz is the gzipped trace of that game.
#
# --pilot first makes the scripts of the demos that play level 1 anew with the
# autopilot of the flow tests (the build's tests/demo_pilot): for when the
# gameplay changed so much that the old keys no longer win or lose.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
pilot=0
if [ "${1:-}" = --pilot ]; then
  pilot=1
  shift
fi
build=$(cd "${1:-$root/build}" && pwd)
game=$build/tidemarrow
[ -x "$game" ] || { echo "regen_demos: no game at $game (build it first)" >&2; exit 1; }
demos=$root/demos
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A fresh working folder holding the build's data and no high-score table.
fresh() {
  rm -rf "$work/run"
  mkdir "$work/run"
  for d in graphics sounds fonts; do ln -s "$build/$d" "$work/run/$d"; done
}
seed_of() { sed -n 's/^# seed: *\([0-9][0-9]*\).*/\1/p' "$1" | head -n1; }
# The first pass of a trace with "game_state":N.
# (Empty when there is none: grep's exit code is not an error here.)
first_pass_in_state() {
  { grep -m1 "\"game_state\":$2," "$1" || true; } | sed 's/^{"frame":\([0-9]*\),.*/\1/'
}
every_key_up() {
  for k in SPACE Z X UP DOWN LEFT RIGHT; do echo "f$1 up $k"; done
}
# The pilot's keys up to pass $2 of its game with seed $1 (its trace is left
# in $work/pilot.jsonl).
pilot_keys() {
  fresh
  "$build/tests/demo_pilot" "$1" "$3" "$work/run" "$work/pilot.jsonl" "$work/pilot.txt" >/dev/null
  awk -v last="$2" '/^f[0-9]+ / { if (substr($1, 2) + 0 <= last) print }' "$work/pilot.txt"
}

if [ $pilot = 1 ]; then
  [ -x "$build/tests/demo_pilot" ] || { echo "regen_demos: build the demo_pilot target first" >&2; exit 1; }

  # Winning level 1: the pilot's keys until the level is won, the briefing
  # of level 2 left with SPACE, a few frames of level 2, then Escape.
  seed=3
  pilot_keys $seed 0 2000 >/dev/null
  won=$(first_pass_in_state "$work/pilot.jsonl" 2)
  [ -n "$won" ] || { echo "regen_demos: the pilot did not win level 1 with seed $seed" >&2; exit 1; }
  {
    echo "# Level 1 won by the autopilot (scripts/regen_demos.sh --pilot), then"
    echo "# Escape a few frames into level 2."
    echo "# seed: $seed"
    echo "# expect: \"game_state\":3,"
    echo "# expect: \"total_score\":13,"
    pilot_keys $seed $((won + 1)) 2000
    every_key_up $((won + 3))
    echo "f$((won + 12)) down ESCAPE"
  } >"$demos/win_level_1.script"

  # Losing level 1: the pilot sinks a few submarines, then lets three pass;
  # SPACE leaves the game-over picture and Escape quits the high-score table.
  seed=5
  keep=250
  {
    echo "# The autopilot's first $keep passes of level 1 (scripts/regen_demos.sh"
    echo "# --pilot), then no keys until three submarines got past; SPACE on the"
    echo "# game-over picture, Escape on the high-score table."
    echo "# seed: $seed"
    echo "# expect: \"passed_count\":3,"
    echo "# expect: \"game_state\":11,"
    pilot_keys $seed $keep $keep
    every_key_up $((keep + 1))
  } >"$work/lose.script"
  # The game-over picture waits for SPACE within the pass that lost: the
  # last pass written before it tells when that pass began.
  fresh
  (cd "$work/run" && "$game" --headless --seed $seed --script "$work/lose.script" \
    --max-ms 300000 --trace "$work/lose.jsonl")
  lost_at=$(tail -n1 "$work/lose.jsonl" | sed 's/.*"clock":\([0-9]*\),.*/\1/')
  {
    cat "$work/lose.script"
    echo "$((lost_at + 1500))ms tap SPACE"
    echo "$((lost_at + 3500))ms down ESCAPE"
  } >"$demos/lose_level_1.script"
fi

status=0
for script in "$demos"/*.script; do
  name=$(basename "$script" .script)
  seed=$(seed_of "$script")
  [ -n "$seed" ] || { echo "regen_demos: $script has no '# seed: N' line" >&2; exit 1; }
  fresh
  (cd "$work/run" && "$game" --headless --seed "$seed" --script "$script" \
    --record "$work/$name.demo" --trace "$work/$name.jsonl")
  # A demo whose game misses what its script expects is not written: the
  # committed one stays, and the replay test keeps saying what changed.
  good=1
  while IFS= read -r want; do
    grep -qF -- "$want" "$work/$name.jsonl" || {
      echo "regen_demos: $name: the trace has no '$want' (gameplay changed? try --pilot)" >&2
      good=0
    }
  done < <(sed -n 's/^# expect: *//p' "$script")
  while IFS= read -r want; do
    grep -qE -- "$want" "$work/$name.jsonl" || {
      echo "regen_demos: $name: no pass of the trace matches '$want' (gameplay changed?)" >&2
      good=0
    }
  done < <(sed -n 's/^# expect-match: *//p' "$script")
  if [ $good = 0 ]; then
    echo "regen_demos: $name: left as it was" >&2
    status=1
    continue
  fi
  mv "$work/$name.demo" "$demos/$name.demo"
  gzip -n -9 -c "$work/$name.jsonl" >"$demos/$name.expected.jsonl.gz"
  echo "$name: $(wc -l <"$work/$name.jsonl") passes, $(stat -c %s "$demos/$name.demo") bytes of demo"
done
exit $status
