#!/usr/bin/env bash
# The game's behaviour tests: every demo in the demos folder replays headless,
# in a fresh folder holding the build's data, to exactly its expected trace,
# and that trace holds every "# expect: TEXT" line of the demo's script (the
# level won, the game lost, ...) and matches every "# expect-match: REGEX"
# line (grep -E, one pass a line). After a change of gameplay,
# scripts/regen_demos.sh records them anew. Every demo is checked, and each
# one that fails is named with what differed.
# Usage: replay_demos.sh GAME DEMOS_DIR
set -euo pipefail
game=$1 demos=$2
build=$(cd "$(dirname "$game")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
count=0 failed=0
# The first line where two files differ (empty when one is a prefix of the
# other; cmp's exit code is not an error here).
first_difference() { { cmp "$1" "$2" 2>&1 || true; } | sed -n 's/.* line \([0-9]*\).*/\1/p'; }
for demo in "$demos"/*.demo; do
  [ -e "$demo" ] || continue
  name=$(basename "$demo" .demo)
  rm -rf "$work/run"
  mkdir "$work/run"
  for d in graphics sounds fonts; do ln -s "$build/$d" "$work/run/$d"; done
  if ! (cd "$work/run" && "$game" --headless --replay "$demo" --trace "$work/$name.jsonl") \
    2>"$work/$name.err"; then
    echo "$name: the replay failed:"; cat "$work/$name.err"; failed=$((failed + 1)); continue
  fi
  if ! gzip -dc "$demos/$name.expected.jsonl.gz" >"$work/$name.expected.jsonl" 2>"$work/$name.gz.err"; then
    echo "$name: cannot read $name.expected.jsonl.gz: $(cat "$work/$name.gz.err")"
    failed=$((failed + 1)); continue
  fi
  ok=1
  if ! cmp -s "$work/$name.expected.jsonl" "$work/$name.jsonl"; then
    first=$(first_difference "$work/$name.expected.jsonl" "$work/$name.jsonl")
    expected=$(wc -l <"$work/$name.expected.jsonl") got=$(wc -l <"$work/$name.jsonl")
    if [ -z "$first" ]; then
      echo "$name: the replay wrote $got passes, the expected trace has $expected (the rest alike)"
    else
      echo "$name: the replay differs from the expected trace from pass $first on" \
        "(< expected, > replayed):"
      diff <(sed -n "${first}p" "$work/$name.expected.jsonl" | tr ',' '\n') \
        <(sed -n "${first}p" "$work/$name.jsonl" | tr ',' '\n') | grep '^[<>]' | head -20 || true
    fi
    [ -s "$work/$name.err" ] && cat "$work/$name.err"
    ok=0
  fi
  script="$demos/$name.script"
  if [ -f "$script" ]; then
    while IFS= read -r want; do
      grep -qF -- "$want" "$work/$name.jsonl" || {
        echo "$name: the replayed trace has no '$want' (an '# expect:' line of $name.script)"
        ok=0
      }
    done < <(sed -n 's/^# expect: *//p' "$script")
    while IFS= read -r want; do
      grep -qE -- "$want" "$work/$name.jsonl" || {
        echo "$name: no pass of the replayed trace matches '$want' (an '# expect-match:' line of $name.script)"
        ok=0
      }
    done < <(sed -n 's/^# expect-match: *//p' "$script")
  fi
  if [ $ok = 0 ]; then failed=$((failed + 1)); continue; fi
  echo "$name: $(wc -l <"$work/$name.jsonl") passes as expected"
  count=$((count + 1))
done
[ $((count + failed)) -gt 0 ] || { echo "no demos in $demos"; exit 1; }
[ $failed = 0 ] || { echo "$failed of $((count + failed)) demos failed; if the gameplay changed on purpose, run scripts/regen_demos.sh"; exit 1; }
echo "replay_demos: all $count demos as expected"
