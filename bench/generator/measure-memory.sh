#!/usr/bin/env bash
# Peak memory and time of bramol-gen on synthetic grammars of 1 KB to 16 MB.
# Usage: bench/generator/measure-memory.sh BUILD_DIR
set -euo pipefail
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '%10s %12s %10s %12s\n' size_KB peak_RSS_KB seconds output_KB
for size in 1024 65536 1048576 16777216; do
  "$build/bench/generator/bramol-synth" "$size" "$work/SYNTH.GRM"
  /usr/bin/time -f '%M %e' -o "$work/time" "$build/tools/bramol-gen" --output-dir "$work" "$work/SYNTH.GRM" 2>"$work/err" ||
    { cat "$work/err" >&2; exit 1; }
  read -r rss secs < "$work/time"
  printf '%10d %12d %10s %12d\n' $((size / 1024)) "$rss" "$secs" $(($(stat -c %s "$work/SYNTH.PAS") / 1024))
done
