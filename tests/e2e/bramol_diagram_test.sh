#!/usr/bin/env bash
# The syntax diagram window in a real terminal: Debug > Syntax Diagram on the example draws its
# first rule in box characters, Enter on the selected rule box shows that rule, Tab selects the
# next box, Backspace goes back; an unsaved edit is drawn, and the grammar file stays untouched.
#
#   bramol_diagram_test.sh PATH-TO-bramol SOURCE-DIR
# Exit 0 passed, 1 failed, 77 skipped (no tmux).

BRAMOL=${1:?usage: bramol_diagram_test.sh PATH-TO-bramol SOURCE-DIR}
SRC=${2:?usage: bramol_diagram_test.sh PATH-TO-bramol SOURCE-DIR}
export LC_ALL=C.UTF-8
# shellcheck source=e2e-lib.sh
. "$(cd "$(dirname "$0")" && pwd)/e2e-lib.sh" bramol-diagram

cd "$WORK" || exit 1
cp "$SRC/examples/CALC.GRM" . || fail "no example grammar"
drv_start "$N" 80 25 sh -c '"$@"; echo "BRAMOL-EXITED $?"; sleep 60' sh "$BRAMOL" CALC.GRM ||
  fail "tmux could not start"
see "F9 Generate"
see "$WORK/CALC.GRM"

# ---- The cursor on no rule name: the first rule, without a generation ----------------------
drv_keys "$N" M-d
see "Syntax Diagram"
drv_keys "$N" d
see "Syntax Diagram [CALC] - prog"
see "╢ BEGIN ╟"
see "┤ stat ├"
see "╢ END ╟"

# ---- Enter on the first rule box, Tab and Enter again, Backspace twice --------------------
drv_keys "$N" Enter
see "Syntax Diagram [CALC] - stat"
see "╢ PRINT ╟"
drv_keys "$N" Tab Enter
see "Syntax Diagram [CALC] - expr"
see "┤ addop ├"
drv_keys "$N" BSpace
see "Syntax Diagram [CALC] - stat"
drv_keys "$N" BSpace
see "Syntax Diagram [CALC] - prog"
drv_keys "$N" M-F3
gone "Syntax Diagram [CALC]"

# ---- An unsaved rule, the cursor on its name --------------------------------------------------
drv_keys "$N" C-End
drv_type "$N" "neu = NEU term."
drv_keys "$N" Left Left Left Left Left Left Left Left Left Left Left Left Left
drv_keys "$N" M-d d
see "Syntax Diagram [CALC] - neu"
see "╢ NEU ╟"
drv_keys "$N" M-F3
gone "Syntax Diagram [CALC]"

drv_keys "$N" M-x
see "modified. Save?"
drv_keys "$N" n
see "BRAMOL-EXITED 0"
cmp -s CALC.GRM "$SRC/examples/CALC.GRM" || fail "CALC.GRM was touched"
echo "bramol diagram end-to-end: passed"
