#!/usr/bin/env bash
# Saving in a real terminal: a grammar and its Pascal file keep their own backups (CALC.BAK and
# CALC.PAS.BAK), F2 on an unchanged window writes nothing, and Save as asks before it overwrites
# a file ("exists. Overwrite?", No saves nothing, Yes saves) and refuses the file of another
# window.
#
#   bramol_save_test.sh PATH-TO-bramol
# Exit 0 passed, 1 failed, 77 skipped (no tmux).

BRAMOL=${1:?usage: bramol_save_test.sh PATH-TO-bramol}
# shellcheck source=e2e-lib.sh
. "$(cd "$(dirname "$0")" && pwd)/e2e-lib.sh" bramol-save

cd "$WORK" || exit 1
printf 's = A.\n' >CALC.GRM
printf 'program Calc;\n' >CALC.PAS
printf 'o = O.\n' >OTHER.GRM
drv_start "$N" 80 25 sh -c '"$@"; echo "BRAMOL-EXITED $?"; sleep 60' sh "$BRAMOL" CALC.GRM CALC.PAS ||
  fail "tmux could not start"
see "F9 Generate"
see "$WORK/CALC.PAS"

# ---- The Pascal file and the grammar, each edited and saved: two backups --------------------
drv_type "$N" "{ p }"
see "* 1:6"
drv_keys "$N" F2
see "  1:6"
drv_keys "$N" F6
see "$WORK/CALC.GRM"
drv_type "$N" "x"
see "* 1:2"
drv_keys "$N" F2
see "  1:2"
[ "$(cat CALC.PAS.BAK)" = "program Calc;" ] || fail "CALC.PAS.BAK holds: $(cat CALC.PAS.BAK)"
[ "$(cat CALC.BAK)" = "s = A." ] || fail "CALC.BAK holds: $(cat CALC.BAK)"
[ "$(cat CALC.GRM)" = "xs = A." ] || fail "CALC.GRM holds: $(cat CALC.GRM)"

# ---- F2 again with nothing changed: the file is not written, the backup stays ---------------
inode=$(stat -c %i CALC.GRM)
drv_keys "$N" F2
drv_keys "$N" End
see "  1:8"
[ "$(stat -c %i CALC.GRM)" = "$inode" ] || fail "F2 on an unchanged window wrote the file"
[ "$(cat CALC.BAK)" = "s = A." ] || fail "after F2 again CALC.BAK holds: $(cat CALC.BAK)"

# ---- Save as onto the file of the other window: refused --------------------------------------
drv_type "$N" "y"
drv_keys "$N" M-f a
see "Save file as"
drv_type "$N" "CALC.PAS"
drv_keys "$N" Enter
see "open in another window."
drv_keys "$N" Enter
gone "open in another window."
[ "$(cat CALC.PAS)" = "{ p }program Calc;" ] || fail "CALC.PAS was written: $(cat CALC.PAS)"

# ---- Save as onto OTHER.GRM, which exists: No saves nothing, Yes saves with a backup ---------
drv_keys "$N" M-f a
see "Save file as"
drv_type "$N" "OTHER.GRM"
drv_keys "$N" Enter
see "exists. Overwrite?"
drv_keys "$N" n
gone "exists. Overwrite?"
gone "Save file as"
see "$WORK/CALC.GRM"
[ "$(cat OTHER.GRM)" = "o = O." ] || fail "No wrote OTHER.GRM: $(cat OTHER.GRM)"
drv_keys "$N" M-f a
see "Save file as"
drv_type "$N" "OTHER.GRM"
drv_keys "$N" Enter
see "exists. Overwrite?"
drv_keys "$N" y
see "$WORK/OTHER.GRM"
[ "$(cat OTHER.GRM)" = "xs = A.y" ] || fail "OTHER.GRM holds: $(cat OTHER.GRM)"
[ "$(cat OTHER.BAK)" = "o = O." ] || fail "OTHER.BAK holds: $(cat OTHER.BAK)"
[ "$(cat CALC.GRM)" = "xs = A." ] || fail "CALC.GRM changed: $(cat CALC.GRM)"

# ---- Nothing modified: Alt+X ends at once ----------------------------------------------------
drv_keys "$N" M-x
see "BRAMOL-EXITED 0"
echo "bramol save end-to-end: passed"
