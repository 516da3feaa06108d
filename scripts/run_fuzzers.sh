#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time on a copy of its
# seed corpus. A finding fails the run; the crashing input is kept in the
# build folder to be added to fuzz/corpus/<name>/ once fixed.
set -uo pipefail
build=${1:?fuzz build folder}
seconds=${2:-60}
root="$(cd "$(dirname "$0")/.." && pwd)"
fail=0
for bin in "$build"/fuzz_*; do
  [ -x "$bin" ] || continue
  name=$(basename "$bin"); name=${name#fuzz_}
  work="$build/corpus-$name"; rm -rf "$work"; mkdir -p "$work" "$build/findings-$name"
  cp -r "$root/fuzz/corpus/$name/." "$work/" 2>/dev/null || true
  dict=(); [ -f "$root/fuzz/$name.dict" ] && dict=(-dict="$root/fuzz/$name.dict")
  echo "fuzz: $name for ${seconds}s"
  if ! "$bin" -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=64 \
      -artifact_prefix="$build/findings-$name/" "${dict[@]}" "$work" >"$build/fuzz-$name.log" 2>&1; then
    echo "fuzz: $name found a problem:"; tail -40 "$build/fuzz-$name.log"; fail=1
  else
    grep -E '^Done|#[0-9]+.*DONE' "$build/fuzz-$name.log" | tail -1
  fi
done
exit $fail
