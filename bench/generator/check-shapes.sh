#!/usr/bin/env bash
# The grammars heart.sh measures on are what it says they are: the one shaped like a language
# generates without a warning and has about 200 terminals, the chains call rule after rule, and
# bramol-floor leaves a file of the size asked for, and nothing else, in the output folder.
# Usage: bench/generator/check-shapes.sh BRAMOL_SYNTH BRAMOL_GEN BRAMOL_FLOOR
set -euo pipefail
synth=$1 gen=$2 floor=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir "$work/out"
"$synth" --language 200000 "$work/LANG.GRM"
"$gen" --output-dir "$work/out" "$work/LANG.GRM" 2>"$work/err" || fail "the language grammar: $(cat "$work/err")"
[ ! -s "$work/err" ] || fail "the language grammar gives warnings: $(head -3 "$work/err")"
# The enumerators of TSymbol: UnknownSymbol, one per terminal, EndSymbol.
terminals=$(sed -n '/TSymbol  = (/,/);/p' "$work/out/LANG.PAS" | grep -c 'Symb')
[ "$terminals" -ge 190 ] && [ "$terminals" -le 230 ] || fail "$terminals terminals in the language"

for shape in users-last users-first; do
  "$synth" --chain-$shape 40 "$work/CHAIN.GRM"
  "$gen" --no-warnings --output-dir "$work/out" "$work/CHAIN.GRM" 2>"$work/err" ||
    fail "the chain $shape: $(cat "$work/err")"
  grep -q 'ProcessCnb' "$work/out/CHAIN.PAS" || fail "the chain $shape does not reach its last rule"
done

rm -f "$work/out/"*
"$floor" "$work/LANG.GRM" "$work/out/FLOOR.PAS" 1000003
[ "$(stat -c %s "$work/out/FLOOR.PAS")" = 1000003 ] || fail "bramol-floor wrote the wrong size"
[ "$(ls "$work/out")" = FLOOR.PAS ] || fail "bramol-floor left $(ls "$work/out")"
echo "the shapes are as heart.sh takes them"
