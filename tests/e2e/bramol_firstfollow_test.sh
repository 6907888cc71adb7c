#!/usr/bin/env bash
# The First & Follow window in a real terminal: F9 on a small grammar with a conflict and a rule
# that can be empty, Debug > First & Follow lists the rules with their marks and sets, Right
# scrolls a long line to its end, Enter puts the grammar window's cursor on the rule's
# definition, F1 shows the window's help topic.
#
#   bramol_firstfollow_test.sh PATH-TO-bramol
# Exit 0 passed, 1 failed, 77 skipped (no tmux).

BRAMOL=${1:?usage: bramol_firstfollow_test.sh PATH-TO-bramol}
export LC_ALL=C.UTF-8
# shellcheck source=e2e-lib.sh
. "$(cd "$(dirname "$0")" && pwd)/e2e-lib.sh" bramol-firstfollow

cd "$WORK" || exit 1
printf '%s\n' "';' = Semi." "':=' = Becomes." "'(' = LParen." "')' = RParen." \
  "prog = BEGIN stat { ';' stat } END." \
  "stat = IDENT ':=' expr | IDENT '(' args ')'." \
  "args = [ expr ]." \
  "expr = NUMBER | word." \
  "word = ALPHA | BRAVO | CHARLIE | DELTA | ECHO | FOXTROT | GOLF | HOTEL | INDIA | JULIET." \
  >SMALL.GRM
drv_start "$N" 80 25 sh -c '"$@"; echo "BRAMOL-EXITED $?"; sleep 60' sh "$BRAMOL" SMALL.GRM ||
  fail "tmux could not start"
see "F9 Generate"
see "$WORK/SMALL.GRM"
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

# ---- F9, then Debug > First & Follow with the cursor on args' definition -------------------
drv_keys "$N" Down Down Down Down Down Down
at 7:1
drv_keys "$N" F9
see "Click Mouse or Press Key"
drv_keys "$N" Space
gone "Generating"
see "LL(1) conflict in rule stat"
drv_keys "$N" M-d
see "First & Follow"
drv_keys "$N" f
see "First & Follow [SMALL]"
see "! stat         first: IDENT  follow: ';' END  conflict: IDENT"
see "  args  empty  first: NUMBER"
see "  prog         first: BEGIN  follow: -"

# ---- Right: the long lines scroll sideways to their end ------------------------------------
gone "JULIET  follow: ';' END ')'"
for _ in $(seq 40); do drv_keys "$N" Right; done
see "JULIET  follow: ';' END ')'"

# ---- F1: the window's help topic -----------------------------------------------------------
drv_keys "$N" F1
see "The First & Follow window"
drv_keys "$N" Escape
gone "The First & Follow window"

# ---- Enter on expr (the line below args): the grammar window's cursor on line 8 ------------
drv_keys "$N" Down Enter
at 8:1
gone "First & Follow [SMALL]"

drv_keys "$N" M-x
see "BRAMOL-EXITED 0"
echo "bramol first & follow end-to-end: passed"
