#!/usr/bin/env bash
# Time and peak memory of bramol-gen on the grammars that stress the grammar analysis: groups
# nested in each other, a chain of rules each defined before the rule that uses it, and the
# synthetic grammars of 64 KB, 1 MB and 4 MB with and without the checks, and a 1 MB one with a
# conflict in every rule (median of RUNS runs).
# Usage: bench/generator/measure-analysis.sh BUILD_DIR [RUNS] [BRAMOL_GEN] [DEPTHS]
# (DEPTHS: the nesting depths to measure, "10000 20000 40000" unless given; each run of
# bramol-gen is cut at 600 seconds)
set -euo pipefail
build=${1:-build}
runs=${2:-5}
gen=${3:-$build/tools/bramol-gen}
depths=${4-10000 20000 40000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# median seconds and peak RSS (KB) of RUNS runs of bramol-gen on a grammar, with extra options
measure() {
  local grammar=$1
  shift
  local times=() rss=0
  for _ in $(seq "$runs"); do
    /usr/bin/time -f '%M %e' -o "$work/time" timeout 600 "$gen" "$@" --output-dir "$work/out" "$grammar" \
      >/dev/null 2>"$work/err" || true
    read -r r s < <(tail -1 "$work/time")
    times+=("$s")
    rss=$r
  done
  printf '%s %s\n' "$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p")" "$rss"
}

nested() { # s = { { ... A ... } } .
  python3 -c "import sys; n=int(sys.argv[1]); sys.stdout.write('s = ' + '{ '*n + 'A' + ' }'*n + ' .\n')" "$1"
}
# ra = A rb . rb = rc B . and so on: each rule begins with the rule it uses, defined before it
chain() {
  python3 -c "
import sys
def name(i):
    s = ''
    while True:
        s += chr(97 + i % 26)
        i //= 26
        if i == 0:
            return 'r' + s
n = int(sys.argv[1])
out = ['%s = A %s .' % (name(0), name(1)), '%s = C .' % name(n)]
out += ['%s = %s B .' % (name(i), name(i + 1)) for i in range(n - 1, 0, -1)]
sys.stdout.write('\\n'.join(out) + '\\n')" "$1"
}

mkdir -p "$work/out"
printf '%-28s %10s %12s\n' grammar seconds peak_RSS_KB
for depth in $depths; do
  nested "$depth" > "$work/NEST.GRM"
  printf '%-28s %10s %12s\n' "nested groups $depth" $(measure "$work/NEST.GRM")
done
chain 16000 > "$work/CHAIN.GRM"
printf '%-28s %10s %12s\n' "rule chain 16000" $(measure "$work/CHAIN.GRM")
for size in 65536 1048576 4194304; do
  "$build/bench/generator/bramol-synth" "$size" "$work/SYNTH.GRM"
  printf '%-28s %10s %12s\n' "synthetic $((size / 1024)) KB" $(measure "$work/SYNTH.GRM")
  printf '%-28s %10s %12s\n' "synthetic $((size / 1024)) KB --no-warnings" \
    $(measure "$work/SYNTH.GRM" --no-warnings)
done
# a conflict in every rule: its last alternative begins like the one before it (KaC '(' ... |
# KaC [ ... ), so that every warning has an example and the shortest sentences are laid out
"$build/bench/generator/bramol-synth" 1048576 "$work/SYNTH.GRM"
sed -E "s/\| '<=' \[ ',' (K[a-z]+)D/| \1C [ ',' \1D/" "$work/SYNTH.GRM" > "$work/CONFLICTS.GRM"
printf '%-28s %10s %12s\n' "conflicts 1024 KB" $(measure "$work/CONFLICTS.GRM")
