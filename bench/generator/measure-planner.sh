#!/usr/bin/env bash
# Time of bramol-gen on rule chains whose procedures are first planned deeply nested and then
# move up (the procedure planner's hardest case): the start rule uses every rule of a chain in
# which each rule uses the next ("start"), and a chain in which each rule uses the next and the
# one after it ("skip"). Median of RUNS runs, for each number of rules.
# Usage: bench/generator/measure-planner.sh BUILD_DIR [RUNS] [RULES]
# (RULES: "4000 16000 64000" unless given)
set -euo pipefail
build=${1:-build}
runs=${2:-5}
sizes=${3-4000 16000 64000}
gen=$build/tools/bramol-gen
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The grammar of SHAPE with N rules, named "r" and letters in base 26: ra, rb, ... rba, ...
grammar() {
  awk -v shape="$1" -v n="$2" '
    function name(i,   s) { s = "r"; do { s = s sprintf("%c", 97 + i % 26); i = int(i / 26) } while (i > 0); return s }
    BEGIN {
      if (shape == "start") {
        line = "s ="
        for (i = 0; i < n; i++) line = line " " name(i)
        printf "%s.\r\n", line
      }
      for (i = 0; i < n; i++) {
        next1 = i + 1 < n ? name(i + 1) : "B"
        if (shape == "start") printf "%s = A %s.\r\n", name(i), next1
        else printf "%s = A %s | C %s.\r\n", name(i), next1, (i + 2 < n ? name(i + 2) : "E")
      }
    }'
}

printf '%-6s %8s %10s %12s\n' shape rules seconds bytes
for shape in start skip; do
  for n in $sizes; do
    grammar "$shape" "$n" >"$work/G.GRM"
    times=()
    for _ in $(seq "$runs"); do
      /usr/bin/time -f '%e' -o "$work/time" "$gen" --output-dir "$work" "$work/G.GRM" >/dev/null 2>&1 || true
      times+=("$(tail -1 "$work/time")")
    done
    median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p")
    printf '%-6s %8s %10s %12s\n' "$shape" "$n" "$median" "$(stat -c %s "$work/G.PAS" 2>/dev/null || echo -)"
  done
done
