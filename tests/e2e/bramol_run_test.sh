#!/usr/bin/env bash
# Run in a real terminal: CALC.GRM, the check box "Complete scanner and main" of Generate
# Options, F9 (the complete parser), Ctrl+F9 on a sample with an error chosen in the Open
# dialog: the parser is compiled and run, the Messages window shows its error line, and Enter
# opens the sample with the cursor at the error. A correct sample is accepted. Then the same
# from a Try sentence window: Ctrl+F9 runs the text typed there, and Enter on the error puts
# the cursor of its sample editor at the place.
#
#   bramol_run_test.sh PATH-TO-bramol SOURCE-DIR
# Exit 0 passed, 1 failed, 77 skipped (no tmux, no fpc).

BRAMOL=${1:?usage: bramol_run_test.sh PATH-TO-bramol SOURCE-DIR}
SOURCE=${2:?usage: bramol_run_test.sh PATH-TO-bramol SOURCE-DIR}
# shellcheck source=e2e-lib.sh
. "$(cd "$(dirname "$0")" && pwd)/e2e-lib.sh" bramol-run

command -v fpc >/dev/null 2>&1 || { echo "fpc is not installed: skipped"; exit 77; }
cd "$WORK" || exit 1
cp "$SOURCE/examples/CALC.GRM" CALC.GRM
printf 'BEGIN x := 1;\n  PRINT := x\nEND\n' > BAD.TXT
drv_start "$N" 80 25 sh -c '"$@"; echo "BRAMOL-EXITED $?"; sleep 60' sh "$BRAMOL" CALC.GRM ||
  fail "tmux could not start"
see "F9 Generate"

# ---- Generate Options: the check box below the radio buttons -------------------------------
drv_keys "$N" M-g o
see "Generate Options"
see "[ ] Complete scanner and main"
drv_keys "$N" M-c
see "[X] Complete scanner and main"
drv_keys "$N" Enter
gone "Generate Options"
grep -q "^complete = yes$" .home/.config/bramol/settings || fail "the choice is not in the settings"

# ---- F9: the complete parser --------------------------------------------------------------
drv_keys "$N" F9
see "Click Mouse or Press Key"
drv_keys "$N" Space
gone "Generating"
grep -q "^var SymbolType : TSymbol;$" CALC.PAS || fail "CALC.PAS is not the complete parser"

# ---- Ctrl+F9: the sample chosen, the parser made and run, its error in Messages ------------
drv_keys "$N" C-F9
see "Run on Sample"
drv_type "$N" "$WORK/BAD.TXT"
drv_keys "$N" Enter
see "BAD.TXT:2:9: error: NUMBER ou IDENT ou LParen attendu"
[ -x CALC ] || fail "no program CALC was made"
drv_keys "$N" Enter
see "$WORK/BAD.TXT"
drv_capture "$N" | grep "╚" | grep -q " 2:9 " || fail "the cursor is not at the error (2:9)"

# ---- The sample mended: the next Ctrl+F9 reads it again, accepted -------------------------
printf 'BEGIN x := 1;\n  PRINT x\nEND\n' > BAD.TXT
drv_keys "$N" M-F3
drv_keys "$N" C-F9
see "Run: accepted BAD.TXT"

# ---- A Try sentence window open on the grammar: Ctrl+F9 runs its sample -------------------
drv_keys "$N" M-d
see "Try sentence"
drv_keys "$N" t
see "Try sentence [CALC]"
drv_type "$N" "BEGIN x := 1 ; " # a ; at the end would end the tmux command
drv_keys "$N" Enter
drv_type "$N" "PRINT := x"
drv_keys "$N" Enter
drv_type "$N" "END"
see "2:7: NUMBER or IDENT or ( expected instead of :="
drv_keys "$N" C-F9
see "Try sentence [CALC]:2:7: error: NUMBER ou IDENT ou LParen attendu"
# Enter: the cursor of the Try window's sample at the error, where ":= " is deleted
drv_keys "$N" Enter
drv_keys "$N" DC DC DC
see "Accepted"
drv_keys "$N" C-F9
see "Run: accepted the Try sentence sample"

drv_keys "$N" M-x
see "Save untitled file?"
drv_keys "$N" n
see "BRAMOL-EXITED 0"
echo "bramol run end-to-end: passed"
