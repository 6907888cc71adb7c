#!/usr/bin/env bash
# The round of a user who completes the generated file, in a real terminal: F9 on CALC.GRM, Make
# with Free Pascal, Enter on the first error opens CALC.PAS, an edit saved with F2, back to the
# grammar and F9 again: the completed text is kept as CALC.PAS.BAK, the Messages window says so
# and the window shows the new file. With an edit not saved, F9 asks first; Cancel leaves
# everything, Yes writes and reloads. Esc stops a long generation, the older output staying; a
# hang-up during one stops it too, and the modified grammar is saved as always.
#
#   bramol_loop_test.sh PATH-TO-bramol SOURCE-DIR
# Exit 0 passed, 1 failed, 77 skipped (no tmux, or no fpc).

BRAMOL=${1:?usage: bramol_loop_test.sh PATH-TO-bramol SOURCE-DIR}
SRC=${2:?usage: bramol_loop_test.sh PATH-TO-bramol SOURCE-DIR}
# shellcheck source=e2e-lib.sh
. "$(cd "$(dirname "$0")" && pwd)/e2e-lib.sh" bramol-loop
command -v fpc >/dev/null 2>&1 || { echo "fpc is not installed: skipped"; exit 77; }

cd "$WORK" || exit 1
cp "$SRC/examples/CALC.GRM" . || fail "no example grammar"
drv_start "$N" 80 25 sh -c '"$@"; echo "BRAMOL-EXITED $?"; sleep 60' sh "$BRAMOL" CALC.GRM ||
  fail "tmux could not start"
see "F9 Generate"

# The grammar window's frame, left of the windows opened over it.
to_grammar() { drv_click "$N" 0 5; sleep 0.2; }
# Waits until a file holds a text, or fails.
wait_in_file() {
  local i
  for ((i = 0; i < 750; i++)); do
    grep -qF -- "$2" "$1" 2>/dev/null && return 0
    sleep 0.02
  done
  fail "$1 does not hold: $2"
}

# ---- F9, Make, Enter on the error: CALC.PAS opens at it --------------------------------------
drv_keys "$N" F9
see "Click Mouse or Press Key"
drv_keys "$N" Space
gone "Generating"
drv_keys "$N" M-g m
see "error: Identifier not found \"SymbolType\""
drv_keys "$N" Enter
see "$WORK/CALC.PAS"

# ---- Completed and saved, then F9: the completed text is kept --------------------------------
drv_type "$N" "{ done }"
see "{ done }"
drv_keys "$N" F2
wait_in_file CALC.PAS "{ done }"
cp CALC.PAS completed.pas
to_grammar
drv_keys "$N" F9
see "Click Mouse or Press Key"
drv_keys "$N" Space
gone "Generating"
see "CALC.PAS: note: the older CALC.PAS was kept as CALC.PAS.BAK"
cmp -s CALC.PAS.BAK completed.pas || fail "CALC.PAS.BAK is not the completed text"
grep -q "{ done }" CALC.PAS && fail "CALC.PAS was not generated again"

# ---- Generated again with nothing changed: no backup, no note --------------------------------
rm CALC.PAS.BAK
drv_keys "$N" F9
see "Click Mouse or Press Key"
drv_keys "$N" Space
gone "Generating"
gone "was kept as"
[ -e CALC.PAS.BAK ] && fail "a backup of the workbench's own output"

# ---- An edit not saved: F9 asks; Cancel leaves all, Yes writes and reloads -------------------
drv_keys "$N" M-g m
see "error: Identifier not found \"SymbolType\""
drv_keys "$N" Enter
see "$WORK/CALC.PAS"
drv_type "$N" "{ unsaved }"
see "{ unsaved }"
cp CALC.PAS before.pas
to_grammar
drv_keys "$N" F9
see "CALC.PAS is open with unsaved changes. Overwrite?"
drv_keys "$N" Escape
gone "Overwrite?"
sleep 0.3
drv_capture "$N" | grep -q "Generating" && fail "a generation after Cancel"
cmp -s CALC.PAS before.pas || fail "CALC.PAS changed after Cancel"
drv_keys "$N" F9
see "Overwrite?"
drv_keys "$N" M-y
see "Click Mouse or Press Key"
drv_keys "$N" Space
gone "Generating"
# The window holds the new file, unmodified: quitting asks nothing.
drv_keys "$N" M-x
see "BRAMOL-EXITED 0"

# ---- Esc stops a long generation ---------------------------------------------------------------
drv_stop "$N"
{
  echo "'(' = LParen."
  echo "')' = RParen."
  printf 'deep = '
  for ((i = 0; i < 16000; i++)); do printf '[ '; done
  printf 'A'
  for ((i = 0; i < 16000; i++)); do printf ' ]'; done
  echo '.'
} > DEEP.GRM
echo "program DEEP; { older }" > DEEP.PAS
drv_start "$N" 80 25 sh -c '"$@"; echo "BRAMOL-EXITED $?"; sleep 60' sh "$BRAMOL" DEEP.GRM ||
  fail "tmux could not start"
see "F9 Generate"
drv_keys "$N" F9
see "Generating"
start=$(drv__ms)
drv_keys "$N" Escape
see "Generation stopped"
echo "Esc stopped the generation after $(($(drv__ms) - start)) ms"
gone "Generating"
drv_keys "$N" Enter
gone "Generation stopped"
[ "$(cat DEEP.PAS)" = "program DEEP; { older }" ] || fail "the older DEEP.PAS did not stay"
drv_keys "$N" M-x
see "BRAMOL-EXITED 0"

# ---- A hang-up during a long generation: it stops, the modified grammar is saved -------------
drv_stop "$N"
# shellcheck disable=SC2016  # $$ $0 $@ are for the inner sh
drv_start "$N" 80 25 sh -c 'echo $$ > "$0"; exec "$@"' "$WORK/pid" "$BRAMOL" DEEP.GRM ||
  fail "tmux could not start"
see "F9 Generate"
drv_keys "$N" Enter
drv_keys "$N" F9
see "Generating"
kill -HUP "$(cat "$WORK/pid")"
for ((i = 0; i < 500; i++)); do
  case $(drv_status "$N") in exited*) break ;; esac
  sleep 0.02
done
[ "$(drv_status "$N")" = "exited 1" ] || fail "bramol did not end with 1: $(drv_status "$N")"
{ printf '\n'; cat DEEP.GRM; } > expected.save
cmp -s DEEP.GRM.save expected.save || fail "DEEP.GRM.save does not hold the text"
[ "$(cat DEEP.PAS)" = "program DEEP; { older }" ] || fail "the older DEEP.PAS did not stay"
for f in .DEEP*; do [ -e "$f" ] && fail "a file was left beside DEEP.PAS: $f"; done
echo "bramol loop end-to-end: passed"
