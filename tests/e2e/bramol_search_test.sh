#!/usr/bin/env bash
# The Search menu in a real terminal, on the example grammar: Ctrl+J goes to a line, F12 from a
# use of a rule to its definition, Shift+F12 lists the rule's uses in the Messages window and
# Enter goes to the first; the menu itself opens with Alt+S.
#
#   bramol_search_test.sh PATH-TO-bramol SOURCE-DIR
# Exit 0 passed, 1 failed, 77 skipped (no tmux).

BRAMOL=${1:?usage: bramol_search_test.sh PATH-TO-bramol SOURCE-DIR}
SRC=${2:?usage: bramol_search_test.sh PATH-TO-bramol SOURCE-DIR}
# shellcheck source=e2e-lib.sh
. "$(cd "$(dirname "$0")" && pwd)/e2e-lib.sh" bramol-search

cd "$WORK" || exit 1
cp "$SRC/examples/CALC.GRM" .
drv_start "$N" 80 25 sh -c '"$@"; echo "BRAMOL-EXITED $?"; sleep 60' sh "$BRAMOL" CALC.GRM ||
  fail "tmux could not start"
see "F9 Generate"
see "$WORK/CALC.GRM"
place() { # the line:column shown in the bottom frame of the window in front
  drv_capture "$N" | grep "╚" | grep -o "[0-9]*:[0-9]*" | head -1
}
at() { # wait until the window in front shows the cursor at LINE:COLUMN
  local i
  for ((i = 0; i < 300; i++)); do
    [ "$(place)" = "$1" ] && return 0
    sleep 0.05
  done
  fail "the cursor is at $(place), not at $1"
}

# ---- The menu ------------------------------------------------------------------------------
drv_keys "$N" M-s
see "Go to line...  Ctrl+J"
see "Find uses   Shift+F12"
drv_keys "$N" Escape
gone "Go to line..."

# ---- Ctrl+J: the line asked for; a line past the end goes to the last ----------------------
drv_keys "$N" C-j
see "Go to Line"
drv_type "$N" "8"
drv_keys "$N" Enter
gone "Go to Line"
at 8:1
drv_keys "$N" C-j
see "Go to Line"
drv_type "$N" "x"
drv_keys "$N" Enter
see "Not a line number"
drv_keys "$N" Enter
gone "Not a line number"
drv_keys "$N" Escape
gone "Go to Line"
at 8:1

# ---- F12 on the use of expr in line 8 (column 19): its definition, line 9 -------------------
for _ in $(seq 18); do drv_keys "$N" Right; done
at 8:19
drv_keys "$N" F12
at 9:1

# ---- Shift+F12 on the definition: the four uses; Enter goes to the first --------------------
drv_keys "$N" S-F12
see " Messages "
see "CALC.GRM:8:19: note: use of expr"
see "CALC.GRM:8:32: note: use of expr"
see "CALC.GRM:8:42: note: use of expr"
see "CALC.GRM:11:29: note: use of expr"
drv_keys "$N" Down Enter
at 8:32
drv_keys "$N" M-F8
at 8:42

drv_keys "$N" M-x
see "BRAMOL-EXITED 0"
echo "bramol search end-to-end: passed"
