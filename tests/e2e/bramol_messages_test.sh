#!/usr/bin/env bash
# The Messages window in a real terminal: F9 on a grammar with an unused rule shows the warning
# at the bottom of the screen, Enter puts the cursor on the rule; with Free Pascal on the PATH,
# Make of the fresh skeleton lists its errors without the compiler's banner, Enter opens the
# Pascal file at the first one, Alt+F8 and Alt+F7 go to the next and back; the completion typed
# into that window (not saved) is saved by Make and compiles; Window Messages brings the closed
# window back. Esc stops a compiler that takes its time.
#
#   bramol_messages_test.sh PATH-TO-bramol
# Exit 0 passed, 1 failed, 77 skipped (no tmux).

BRAMOL=${1:?usage: bramol_messages_test.sh PATH-TO-bramol}
# shellcheck source=e2e-lib.sh
. "$(cd "$(dirname "$0")" && pwd)/e2e-lib.sh" bramol-messages

cd "$WORK" || exit 1
printf 's = A b.\nb = B.\nunused = C.\n' > W.GRM
drv_start "$N" 80 25 sh -c '"$@"; echo "BRAMOL-EXITED $?"; sleep 60' sh "$BRAMOL" W.GRM ||
  fail "tmux could not start"
see "F9 Generate"
see "$WORK/W.GRM"

# ---- F9: the warning in the Messages window, Enter goes to the culprit -----------------------
drv_keys "$N" F9
see "Click Mouse or Press Key"
drv_keys "$N" Space
gone "Generating"
see " Messages "
see "W.GRM:3:1: warning: Rule unused is never used"
row=$(drv_capture "$N" | grep -n " Messages " | cut -d: -f1)
[ "$row" = 18 ] || fail "the Messages window's title is on row $((row - 1)), not 17"
drv_keys "$N" Enter
see " 3:1 "
[ "$(drv_cursor "$N")" = "1 4" ] || fail "the cursor is at $(drv_cursor "$N"), not on the rule"

# ---- F9 with the Messages window in front: the grammar behind it is generated ---------------
drv_keys "$N" F6
drv_keys "$N" F9
see "Click Mouse or Press Key"
drv_keys "$N" Space
gone "Generating"
see "W.GRM:3:1: warning: Rule unused is never used"

# ---- Make with Free Pascal: the first error leads into W.PAS ---------------------------------
if command -v fpc >/dev/null 2>&1; then
  drv_keys "$N" M-g m
  see "W.PAS:"
  see "error: Identifier not found \"SymbolType\""
  drv_capture "$N" | grep -q "Free Pascal Compiler" && fail "the compiler's banner is shown"
  drv_keys "$N" Enter
  see "$WORK/W.PAS"
  cursor_line() { # the screen line under the cursor
    local c
    c=$(drv_cursor "$N")
    drv_capture "$N" | sed -n "$(( ${c#* } + 1 ))p"
  }
  grep -q "SymbolType" <<<"$(cursor_line)" || fail "the cursor's line is not the one to complete"
  place() { # the line:column shown in the bottom frame of the window in front
    drv_capture "$N" | grep "╚" | grep -o "[0-9]*:[0-9]*" | head -1
  }
  first=$(place)

  # ---- Alt+F8 and Alt+F7: the next error's place, and back ------------------------------------
  drv_keys "$N" M-F8
  for _ in $(seq 100); do [ "$(place)" != "$first" ] && break; sleep 0.05; done
  [ "$(place)" != "$first" ] || fail "Alt+F8 did not move to the next error"
  grep -q "SymbolType" <<<"$(cursor_line)" || fail "Alt+F8 did not lead to an error's line"
  drv_keys "$N" M-F7
  for _ in $(seq 100); do [ "$(place)" = "$first" ] && break; sleep 0.05; done
  [ "$(place)" = "$first" ] || fail "Alt+F7 did not go back to the first error ($first)"
  grep -q "SymbolType" <<<"$(cursor_line)" || fail "Alt+F7 did not lead to an error's line"

  # ---- Make saves the completion typed into the window, then compiles it ---------------------
  drv_keys "$N" C-PPage
  drv_type "$N" '{$MACRO ON}{$DEFINE SymbolType:=TypeSymbole}'
  see "{\$MACRO ON}"
  drv_keys "$N" M-g m
  see "Make done: W"
  head -c 11 W.PAS | grep -qF '{$MACRO ON}' || fail "W.PAS was not saved before the compile"
  [ -x W ] || fail "no program W was made"

  # ---- Closed, Window Messages brings it back ------------------------------------------------
  drv_keys "$N" M-F3
  gone " Messages "
  drv_keys "$N" M-w m
  see " Messages "
  see "Make done: W"
else
  echo "fpc is not installed: Make not tried"
fi

drv_keys "$N" M-x
see "BRAMOL-EXITED 0"

# ---- Esc stops a compiler that takes its time ------------------------------------------------
drv_stop "$N"
printf '#!/bin/sh\necho "slow $*"\nexec sleep 60\n' > slowpc
chmod +x slowpc
drv_start "$N" 80 25 sh -c 'BRAMOL_PC=$0 "$@"; echo "BRAMOL-EXITED $?"; sleep 60' "$WORK/slowpc" \
  "$BRAMOL" W.GRM || fail "tmux could not start"
see "F9 Generate"
drv_keys "$N" F9
see "Click Mouse or Press Key"
drv_keys "$N" Space
gone "Generating"
drv_keys "$N" M-g m
see "Compiling W.PAS ..."
see "Esc stops the compiler"
drv_keys "$N" Escape
gone "Compiling W.PAS ..."
see "Make stopped"
drv_keys "$N" M-x
see "BRAMOL-EXITED 0"
echo "bramol messages end-to-end: passed"
