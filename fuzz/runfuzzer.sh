#!/usr/bin/env bash
# Runs one loader's fuzzer: first once over every file of its corpus at full size (the hostile
# files: megabyte lines, a million-character lesson, ...), then fuzzing for MIROKA_FUZZ_SECONDS
# from that corpus, with a per-input time limit that turns a hang into a failure.
#   runfuzzer.sh FUZZER CORPUS WORK
set -euo pipefail
fuzzer=$1 corpus=$2 work=$3
seconds=${MIROKA_FUZZ_SECONDS:-30}
[ -d "$corpus" ] && [ -n "$(ls -A "$corpus")" ] || { echo "no corpus in $corpus"; exit 1; }
rm -rf "$work"
mkdir -p "$work/found" "$work/crashes"
cd "$work"

echo "== every corpus file once, at full size"
# Leaks are not looked for (see scripts/sanitize.sh); libFuzzer's own check would run every
# input twice.
"$fuzzer" -detect_leaks=0 -timeout=60 -rss_limit_mb=4096 -artifact_prefix="$work/crashes/" "$corpus"/*

echo "== fuzzing for $seconds s"
# The corpus seeds are cut to max_len here; their full sizes were run above.
"$fuzzer" -detect_leaks=0 -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
  -print_final_stats=1 -artifact_prefix="$work/crashes/" "$work/found" "$corpus"
