#!/usr/bin/env bash
# The game's behaviour tests: every demo in the demos folder replays headless,
# in a fresh folder holding the build's data, to exactly its expected trace.
# After a change of gameplay, scripts/regen_demos.sh records them anew.
# Usage: replay_demos.sh GAME DEMOS_DIR
set -euo pipefail
game=$1 demos=$2
build=$(cd "$(dirname "$game")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
count=0 failed=0
for demo in "$demos"/*.demo; do
  name=$(basename "$demo" .demo)
  rm -rf "$work/run"
  mkdir "$work/run"
  for d in graphics sounds fonts; do ln -s "$build/$d" "$work/run/$d"; done
  if ! (cd "$work/run" && "$game" --headless --replay "$demo" --trace "$work/$name.jsonl") \
    2>"$work/$name.err"; then
    echo "$name: the replay failed:"; cat "$work/$name.err"; failed=$((failed + 1)); continue
  fi
  gzip -dc "$demos/$name.expected.jsonl.gz" >"$work/$name.expected.jsonl"
  if ! cmp -s "$work/$name.expected.jsonl" "$work/$name.jsonl"; then
    first=$(cmp "$work/$name.expected.jsonl" "$work/$name.jsonl" 2>&1 | sed -n 's/.* line \([0-9]*\).*/\1/p')
    echo "$name: the replay differs from the expected trace from pass ${first:-?} on:"
    diff <(sed -n "${first:-1}p" "$work/$name.expected.jsonl" | tr ',' '\n') \
      <(sed -n "${first:-1}p" "$work/$name.jsonl" | tr ',' '\n') | head -20 || true
    [ -s "$work/$name.err" ] && cat "$work/$name.err"
    failed=$((failed + 1))
    continue
  fi
  echo "$name: $(wc -l <"$work/$name.jsonl") passes as expected"
  count=$((count + 1))
done
[ $((count + failed)) -gt 0 ] || { echo "no demos in $demos"; exit 1; }
[ $failed = 0 ] || { echo "$failed of $((count + failed)) demos differ; if the gameplay changed on purpose, run scripts/regen_demos.sh"; exit 1; }
echo "replay_demos: all $count demos as expected"
