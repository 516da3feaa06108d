#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build: first over its committed corpus
# (fuzz/corpus/<name>/, seeds and past findings), then for a bounded time on a
# copy of it. A finding fails the run; the crashing input is kept in
# <build>/findings-<name>/ to be added to fuzz/corpus/<name>/ once fixed (the
# test builds then replay it as the test fuzz_corpus_<name>).
#
#   scripts/check/fuzzers.sh BUILD [SECONDS] [TARGET...]
#
# FUZZ_JOBS targets run at once (default: 2). Prints one line of figures per
# target (runs, executions a second, coverage, corpus) and writes them as a
# Markdown table to BUILD/fuzz-figures.md.
set -uo pipefail
build=${1:?fuzz build folder}
seconds=${2:-60}
shift $(( $# > 2 ? 2 : $# ))
root="$(cd "$(dirname "$0")/../.." && pwd)"
jobs=${FUZZ_JOBS:-2}

targets=()
for bin in "$build"/fuzz/fuzz_* "$build"/fuzz_*; do
  [ -f "$bin" ] && [ -x "$bin" ] || continue
  name=$(basename "$bin"); name=${name#fuzz_}
  if [ $# -gt 0 ] && [[ " $* " != *" $name "* ]]; then continue; fi
  targets+=("$bin")
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no fuzz targets in $build (build with -DTM_FUZZ=ON)" >&2
  exit 1
fi

# One target: replay, then fuzz. Leaves its verdict in $build/fuzz-<name>.result.
run_one() {
  local bin=$1 name work dict log
  name=$(basename "$bin"); name=${name#fuzz_}
  work="$build/corpus-$name"; log="$build/fuzz-$name.log"
  rm -rf "$work"; mkdir -p "$work" "$build/findings-$name"
  dict=(); [ -f "$root/fuzz/$name.dict" ] && dict=(-dict="$root/fuzz/$name.dict")
  local seeds=0
  if [ -d "$root/fuzz/corpus/$name" ]; then
    cp -r "$root/fuzz/corpus/$name/." "$work/"
    seeds=$(find "$root/fuzz/corpus/$name" -type f | wc -l)
  fi
  if [ "$seeds" -gt 0 ] && ! "$bin" -runs=0 -rss_limit_mb=2048 -malloc_limit_mb=64 \
      -artifact_prefix="$build/findings-$name/" "$root/fuzz/corpus/$name" >"$log.replay" 2>&1; then
    echo "FAIL replay" >"$build/fuzz-$name.result"
    return
  fi
  if ! "$bin" -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=64 -print_final_stats=1 \
      -artifact_prefix="$build/findings-$name/" "${dict[@]}" "$work" >"$log" 2>&1; then
    echo "FAIL fuzz" >"$build/fuzz-$name.result"
    return
  fi
  # "#123456 DONE cov: 250 ft: 1088 corp: 136/11169b lim: 1248 exec/s: 23705 rss: 322Mb"
  local done_line runs cov ft corp execs rss files
  done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -1)
  runs=$(sed -E 's/^#([0-9]+).*/\1/' <<<"$done_line")
  cov=$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<<"$done_line")
  ft=$(sed -nE 's/.* ft: ([0-9]+).*/\1/p' <<<"$done_line")
  corp=$(sed -nE 's/.* corp: ([0-9]+\/[0-9]+[a-zA-Z]*).*/\1/p' <<<"$done_line")
  execs=$(sed -nE 's/.* exec\/s: ([0-9]+).*/\1/p' <<<"$done_line")
  rss=$(sed -nE 's/.* rss: ([0-9]+Mb).*/\1/p' <<<"$done_line")
  files=$(find "$work" -type f | wc -l)
  echo "ok $seeds ${runs:-?} ${execs:-?} ${cov:-?} ${ft:-?} ${corp:-?} $files ${rss:-?}" \
    >"$build/fuzz-$name.result"
}

echo "fuzz: ${#targets[@]} targets, ${seconds}s each, $jobs at a time"
running=0
for bin in "${targets[@]}"; do
  run_one "$bin" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then wait -n; running=$((running - 1)); fi
done
wait

fail=0
table="$build/fuzz-figures.md"
{
  echo "| target | seconds | seeds replayed | runs | exec/s | coverage (edges) | features | corpus (inputs/bytes) | peak RSS |"
  echo "|---|---|---|---|---|---|---|---|---|"
} >"$table"
for bin in "${targets[@]}"; do
  name=$(basename "$bin"); name=${name#fuzz_}
  read -r verdict a b c d e f g h <"$build/fuzz-$name.result" || verdict="FAIL"
  if [ "$verdict" = ok ]; then
    printf 'fuzz: %-12s ok: %s seeds replayed; %s runs in %ss (%s/s), coverage %s edges, %s features, corpus %s (%s files)\n' \
      "$name" "$a" "$b" "$seconds" "$c" "$d" "$e" "$f" "$g"
    echo "| $name | $seconds | $a | $b | $c | $d | $e | $f | $h |" >>"$table"
  else
    fail=1
    echo "fuzz: $name found a problem ($a):"
    if [ "$a" = replay ]; then tail -40 "$build/fuzz-$name.log.replay"; else tail -40 "$build/fuzz-$name.log"; fi
    echo "fuzz: the input is in $build/findings-$name/"
    echo "| $name | $seconds | FAILED ($a) | | | | | | |" >>"$table"
  fi
done
echo "fuzz: figures in $table"
exit $fail
