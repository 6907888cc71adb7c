#!/usr/bin/env bash
# The example of an LL(1) conflict in a real terminal: F9 on a grammar with a conflict shows the
# warning in the Messages window with its note right below it, the middle dot drawn as such, and
# Enter on the note puts the cursor where the warning's place is.
#
#   bramol_examples_test.sh PATH-TO-bramol
# Exit 0 passed, 1 failed, 77 skipped (no tmux).

BRAMOL=${1:?usage: bramol_examples_test.sh PATH-TO-bramol}
# shellcheck source=e2e-lib.sh
. "$(cd "$(dirname "$0")" && pwd)/e2e-lib.sh" bramol-examples

cd "$WORK" || exit 1
printf 'x = A b.\nb = [ B C ] B.\n' > W.GRM
drv_start "$N" 80 25 sh -c '"$@"; echo "BRAMOL-EXITED $?"; sleep 60' sh "$BRAMOL" W.GRM ||
  fail "tmux could not start"
see "F9 Generate"
drv_keys "$N" F9
see "Click Mouse or Press Key"
drv_keys "$N" Space
gone "Generating"
see " Messages "
see "W.GRM:2:5: warning: LL(1) conflict in rule b"
see "W.GRM:2:5: note: example: A · B"
warning=$(drv_capture "$N" | grep -n "W.GRM:2:5: warning:" | cut -d: -f1)
note=$(drv_capture "$N" | grep -n "W.GRM:2:5: note:" | cut -d: -f1)
[ "$note" = $((warning + 1)) ] || fail "the note is on row $note, not right below the warning ($warning)"
drv_keys "$N" Down Enter
see " 2:5 "
[ "$(drv_cursor "$N")" = "5 3" ] || fail "the cursor is at $(drv_cursor "$N"), not on the group"
drv_keys "$N" M-x
see "BRAMOL-EXITED 0"
echo "bramol examples end-to-end: passed"
