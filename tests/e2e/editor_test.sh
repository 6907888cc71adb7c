#!/usr/bin/env bash
# The editor in a real terminal: opens a file in the demo editor inside a private tmux server,
# types into the edit window, saves with F2, checks the file, and quits through the save prompt.
#
#   editor_test.sh PATH-TO-editdemo
# Exit 0 passed, 1 failed, 77 skipped (no tmux).

DEMO=${1:?usage: editor_test.sh PATH-TO-editdemo}
# shellcheck source=e2e-lib.sh
. "$(cd "$(dirname "$0")" && pwd)/e2e-lib.sh" editor

FILE=$WORK/Calc.grm
printf 'old line\n' >"$FILE"

# shellcheck disable=SC2016
drv_start "$N" 80 25 sh -c '"$0" "$@"; echo "DEMO-EXITED $?"; exec sleep 600' "$DEMO" "$FILE" ||
  fail "tmux could not start"
see "$FILE"
see "1:1"

# Type two lines at the start; auto-indent carries the blanks of a line over to the next.
drv_type "$N" "  rule = a"
drv_keys "$N" Enter
drv_type "$N" "| b."
drv_keys "$N" Enter
see "* 3:3"
drv_keys "$N" F2
see "  3:3"
expected=$(printf '  rule = a\n  | b.\n  old line\n')
[ "$(cat "$FILE")" = "$expected" ] || fail "file holds: $(cat "$FILE")"
[ -f "$WORK/Calc.bak" ] || fail "no backup Calc.bak"
[ "$(cat "$WORK/Calc.bak")" = "old line" ] || fail "backup holds: $(cat "$WORK/Calc.bak")"

# Select the first six characters with Shift+Right, cut them and paste them at the end.
drv_keys "$N" C-Home S-Right S-Right S-Right S-Right S-Right S-Right S-DC C-End S-IC
see "* 4:7"
drv_capture "$N" | grep -q "^.  rule  " || fail "the pasted text is not at the end"
drv_capture "$N" | grep -q "^. = a  " || fail "the cut text is still at the start"
# Quit: the prompt comes; No leaves the file as it was saved.
drv_keys "$N" M-x
see "been modified"
drv_keys "$N" M-n
see "DEMO-EXITED 0"
[ "$(cat "$FILE")" = "$expected" ] || fail "file changed at quit: $(cat "$FILE")"
echo "editor end-to-end: passed"
