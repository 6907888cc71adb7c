#!/usr/bin/env bash
# bramol-gen against the floor (bramol-floor: read the grammar, write a file of the generated
# file's size to a temporary file, rename it into place). Paired runs, RUNS times each, on the
# 1 MB and 4 MB synthetic grammars and on a 1 MB grammar shaped like a Pascal or Modula language;
# medians of wall time and peak memory, and their ratios to the floor's. Then the two chains of
# 16,000 rules, each rule calling the next (users last, users first): their cost per KB of grammar
# against the 1 MB synthetic grammar's; and the same at 4,000 rules, whose output (which grows with
# the square of the chain, the procedures nesting one in the other) stays under the size limit.
# Usage: bench/generator/heart.sh BUILD_DIR [RUNS]
set -euo pipefail
build=${1:-build}
runs=${2:-5}
bin=$build/bench/generator
gen=$build/tools/bramol-gen
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/out"

median() { sort -n | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# measure NAME COMMAND...: one run; its "MS KB" appended to $work/NAME. A failed run ends the
# script, unless may_fail is set: then its last message stays in $work/failed.
may_fail=
measure() {
  local name=$1
  shift
  if ! "$bin/bramol-measure" "$@" >/dev/null 2>"$work/err"; then
    [ -n "$may_fail" ] || { cat "$work/err" >&2; exit 1; }
    tail -n 2 "$work/err" | head -n 1 | sed 's/^.*: //' >"$work/failed"
  fi
  tail -n 1 "$work/err" >>"$work/$name"
}
ms() { cut -d' ' -f1 <"$work/$1" | median; }
kb() { cut -d' ' -f2 <"$work/$1" | median; }

printf '%-10s %7s %7s %-24s %9s %9s %8s %8s\n' grammar in_KB out_KB program median_ms peak_KB \
  x_floor mem_x
# grammar LABEL FILE: the paired runs on one grammar file.
grammar() {
  local label=$1 file=$2 out size warnings
  out=$work/out/$(basename "${file%.*}").PAS
  "$gen" --output-dir "$work/out" "$file" 2>"$work/warnings" >/dev/null ||
    { cat "$work/warnings" >&2; exit 1; }
  warnings=$(wc -l <"$work/warnings")
  size=$(stat -c %s "$out")
  rm -f "$work/floor" "$work/gen" "$work/nowarn"
  for ((i = 0; i < runs; i++)); do
    measure floor "$bin/bramol-floor" "$file" "$work/out/FLOOR.PAS" "$size"
    measure gen "$gen" --output-dir "$work/out" "$file"
    measure nowarn "$gen" --no-warnings --output-dir "$work/out" "$file"
  done
  local fms fkb
  fms=$(ms floor)
  fkb=$(kb floor)
  for p in floor gen nowarn; do
    local name
    case $p in
      floor) name=bramol-floor ;;
      gen) name="bramol-gen ($warnings warnings)" ;;
      nowarn) name="bramol-gen --no-warnings" ;;
    esac
    printf '%-10s %7d %7d %-24s %9.1f %9d %8.1f %8.1f\n' "$label" $(($(stat -c %s "$file") / 1024)) \
      $((size / 1024)) "$name" "$(ms $p)" "$(kb $p)" \
      "$(awk -v a="$(ms $p)" -v b="$fms" 'BEGIN { print a / b }')" \
      "$(awk -v a="$(kb $p)" -v b="$fkb" 'BEGIN { print a / b }')"
  done
}

"$bin/bramol-synth" 1048576 "$work/SYNTH1M.GRM"
"$bin/bramol-synth" 4194304 "$work/SYNTH4M.GRM"
"$bin/bramol-synth" --language 1048576 "$work/LANG1M.GRM"
grammar synth-1M "$work/SYNTH1M.GRM"
grammar synth-4M "$work/SYNTH4M.GRM"
grammar lang-1M "$work/LANG1M.GRM"

# The 1 MB synthetic grammar's cost per KB, with and without the checks, is the measure of the
# chains.
rm -f "$work/gen" "$work/nowarn"
for ((i = 0; i < runs; i++)); do
  measure gen "$gen" --output-dir "$work/out" "$work/SYNTH1M.GRM"
  measure nowarn "$gen" --no-warnings --output-dir "$work/out" "$work/SYNTH1M.GRM"
done
base_kb=$(($(stat -c %s "$work/SYNTH1M.GRM") / 1024))
base_gen=$(awk -v a="$(ms gen)" -v k="$base_kb" 'BEGIN { print a / k }')
base_nowarn=$(awk -v a="$(ms nowarn)" -v k="$base_kb" 'BEGIN { print a / k }')
echo
printf '%-18s %7s %-24s %9s %9s %9s %8s  %s\n' chain in_KB program median_ms peak_KB ms_per_KB \
  x_synth outcome
may_fail=1
for chain in 4000 16000; do for shape in users-last users-first; do
  file=$work/CHAIN.GRM
  "$bin/bramol-synth" --chain-$shape $chain "$file"
  rm -f "$work/gen" "$work/nowarn" "$work/failed"
  for ((i = 0; i < runs; i++)); do
    measure gen "$gen" --output-dir "$work/out" "$file"
    measure nowarn "$gen" --no-warnings --output-dir "$work/out" "$file"
  done
  in_kb=$(($(stat -c %s "$file") / 1024))
  for p in gen nowarn; do
    [ $p = gen ] && { name=bramol-gen; base=$base_gen; } || { name="bramol-gen --no-warnings"; base=$base_nowarn; }
    per=$(awk -v a="$(ms $p)" -v k="$in_kb" 'BEGIN { print a / k }')
    outcome="generated, $(($(stat -c %s "$work/out/CHAIN.PAS") / 1024)) KB"
    [ -f "$work/failed" ] && outcome="stopped: $(cat "$work/failed")"
    printf '%-18s %7d %-24s %9.1f %9d %9.3f %8.1f  %s\n' "$chain $shape" "$in_kb" "$name" \
      "$(ms $p)" "$(kb $p)" "$per" "$(awk -v a="$per" -v b="$base" 'BEGIN { print a / b }')" \
      "$outcome"
  done
done; done
printf '(1 MB synthetic grammar: %.3f ms per KB, %.3f with --no-warnings)\n' "$base_gen" "$base_nowarn"
