#!/usr/bin/env bash
# The Try sentence window in a real terminal: Debug > Try sentence on the example, a sample typed
# is accepted after the pause in typing and its parse tree drawn; an error shows its place; the
# time from the last key to the refreshed verdict is printed; F1 shows the window's help topic.
#
#   bramol_try_test.sh PATH-TO-bramol SOURCE-DIR
# Exit 0 passed, 1 failed, 77 skipped (no tmux).

BRAMOL=${1:?usage: bramol_try_test.sh PATH-TO-bramol SOURCE-DIR}
SRC=${2:?usage: bramol_try_test.sh PATH-TO-bramol SOURCE-DIR}
export LC_ALL=C.UTF-8
# shellcheck source=e2e-lib.sh
. "$(cd "$(dirname "$0")" && pwd)/e2e-lib.sh" bramol-try

cd "$WORK" || exit 1
cp "$SRC/examples/CALC.GRM" . || fail "no example grammar"
drv_start "$N" 80 25 sh -c '"$@"; echo "BRAMOL-EXITED $?"; sleep 60' sh "$BRAMOL" CALC.GRM ||
  fail "tmux could not start"
see "F9 Generate"
see "$WORK/CALC.GRM"

# ---- Debug > Try sentence: the empty sample, then a sentence of the language ---------------
drv_keys "$N" M-d
see "Try sentence"
drv_keys "$N" t
see "Try sentence [CALC]"
see "1:1: BEGIN expected instead of end of input"
drv_type "$N" "BEGIN x := 1 ; PRINT x END"
start=$(date +%s%N)
see "Accepted"
end=$(date +%s%N)
echo "from the last key to the verdict: $(((end - start) / 1000000)) ms (the pause included)"
see "prog"
see "IDENT x"
see "Becomes :="
see "NUMBER 1"
see "PRINT PRINT"

# ---- An error: its place, and the symbols the parser expects there --------------------------
drv_keys "$N" Home Right Right Right Right Right Right Right Right
drv_keys "$N" DC DC DC
see "1:9: := expected instead of 1"
see "stat"

# ---- F1 in the window: its own help topic ---------------------------------------------------
drv_keys "$N" F1
see "The Try sentence window"
drv_keys "$N" Escape
gone "The Try sentence window"

# ---- Closing: the typed sample is the user's, so it is offered for saving ----------------
drv_keys "$N" M-F3
see "Save untitled file?"
drv_keys "$N" n
gone "Try sentence [CALC]"

drv_keys "$N" M-x
see "BRAMOL-EXITED 0"
cmp -s CALC.GRM "$SRC/examples/CALC.GRM" || fail "CALC.GRM was touched"
echo "bramol try end-to-end: passed"
