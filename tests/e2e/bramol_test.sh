#!/usr/bin/env bash
# The workbench in a real terminal: F9 on a copy of the example regenerates CALC.PAS byte for
# byte (as a program, then as a unit after Generate Options), the three debug views show their
# text, a syntax error gives its box and puts the cursor on it, F1 on a menu entry shows its
# topic, Alt+X asks to save the modified grammar and Yes saves it, the terminal is given back;
# a grammar of 5 MB opens, and a refused character leaves the keys typed behind it; and a hang-up with a modified grammar leaves its text in CALC.GRM.save.
#
#   bramol_test.sh PATH-TO-bramol SOURCE-DIR
# Exit 0 passed, 1 failed, 77 skipped (no tmux).

BRAMOL=${1:?usage: bramol_test.sh PATH-TO-bramol SOURCE-DIR}
SRC=${2:?usage: bramol_test.sh PATH-TO-bramol SOURCE-DIR}
# shellcheck source=e2e-lib.sh
. "$(cd "$(dirname "$0")" && pwd)/e2e-lib.sh" bramol

GOLDEN=$SRC/tests/generator/golden
cd "$WORK" || exit 1
cp "$SRC/examples/CALC.GRM" . || fail "no example grammar"
# With the shell kept after the program, to see the terminal as it is given back.
start_kept() {
  drv_start "$N" 80 25 sh -c '"$@"; echo "BRAMOL-EXITED $?"; sleep 60' sh "$BRAMOL" "$@"
}
# The program alone, its id written down for a signal.
start() { drv_start "$N" 80 25 sh -c 'echo $$ > "$0"; exec "$@"' "$WORK/pid" "$BRAMOL" "$@"; }
exited() { # STATUS
  local i
  for ((i = 0; i < 500; i++)); do
    case $(drv_status "$N") in exited*) break ;; esac
    sleep 0.02
  done
  [ "$(drv_status "$N")" = "exited $1" ] || fail "bramol did not end with $1: $(drv_status "$N")"
}

# ---- Without a terminal: the reason, status 1; --version and --help as bramol-gen has them ----
out=$("$BRAMOL" CALC.GRM </dev/null 2>&1 >/dev/null)
[ $? -eq 1 ] && [ "$out" = "bramol: standard input is not a terminal" ] ||
  fail "without a terminal: '$out'"
"$BRAMOL" --version | grep -qx "bramol [0-9.]*" || fail "--version: $("$BRAMOL" --version)"
"$BRAMOL" --help | grep -q "^Usage: bramol \[GRAMMAR...\]" || fail "--help"

start_kept CALC.GRM || fail "tmux could not start"
see "F9 Generate"
see "$WORK/CALC.GRM"

# ---- F9: the progress window, a key, the program written -----------------------------------
drv_keys "$N" F9
see "Generating"
see "File: CALC.PAS"
see "from: $WORK/"
see "as : Program"
see "Done."
see "Click Mouse or Press Key"
drv_keys "$N" Space
gone "Generating"
cmp -s CALC.PAS "$GOLDEN/CALC.program.pas" || fail "CALC.PAS differs from the program's golden file"

# ---- Generate Options: as Unit, F9 again -----------------------------------------------------
drv_keys "$N" M-g o
see "Generate Options"
drv_keys "$N" Down Enter
gone "Generate Options"
drv_keys "$N" F9
see "as : Unit"
see "Click Mouse or Press Key"
drv_keys "$N" Enter
gone "Generating"
cmp -s CALC.PAS "$GOLDEN/CALC.unit.pas" || fail "CALC.PAS differs from the unit's golden file"

# ---- The debug views -------------------------------------------------------------------------
drv_keys "$N" M-d s
see "Syntax Tree [CALC]"
see "Root"
drv_keys "$N" M-F3
gone "Syntax Tree [CALC]"
drv_keys "$N" M-d k
see "Key Words [CALC]"
see "BEGIN"
see "PRINT"
drv_keys "$N" M-F3
gone "Key Words [CALC]"
drv_keys "$N" M-d p
see "Ponctuation [CALC]"
see "Becomes"
drv_keys "$N" M-F3
gone "Ponctuation [CALC]"

# ---- A syntax error: the box, then the cursor on the error ------------------------------------
drv_keys "$N" C-Home
drv_type "$N" "xyz "
drv_keys "$N" F9
see "Error"
drv_keys "$N" Enter
gone "Error"
see " 1:5 "
[ "$(drv_cursor "$N")" = "5 2" ] || fail "the cursor is at $(drv_cursor "$N"), not on the error"

# ---- F1 on a menu entry ----------------------------------------------------------------------
drv_keys "$N" M-g Down F1
see "Options shows the dialog"
drv_keys "$N" Escape
gone "Options shows the dialog"
drv_keys "$N" Escape Escape

# ---- Alt+X with the modified grammar: the prompt, Yes saves, the terminal given back ---------
drv_keys "$N" M-x
see "been modified. Save?"
drv_keys "$N" y
see "BRAMOL-EXITED 0"
head -c 4 CALC.GRM | grep -q "^xyz " || fail "CALC.GRM was not saved"
cmp -s CALC.BAK "$SRC/examples/CALC.GRM" || fail "no backup of the old CALC.GRM"
wait_flag alternate_on 0
wait_flag mouse_any_flag 0
wait_flag cursor_flag 1

# ---- A grammar of 5 MB with LF line ends opens; the keys behind a refused character stay -----
drv_stop "$N"
awk 'BEGIN { for (i = 0; i < 150000; i++) printf "rule%d = \"a\" rule%d { term } .\n", i, i + 1 }' \
  >BIG.GRM
start_kept BIG.GRM || fail "tmux could not start"
see "F9 Generate"
see "$WORK/BIG.GRM"
drv_keys "$N" C-End
see "150001:1"
drv_type "$N" "xé字y"
see "U+5B57 has no code page 437 form"
drv_keys "$N" Enter
gone "no code page 437 form"
see "* 150001:4"
drv_capture "$N" | grep -q "xéy " || fail "the keys behind the refused character are not in the text"
drv_keys "$N" M-x
see "been modified"
drv_keys "$N" M-n
see "BRAMOL-EXITED 0"

# ---- A hang-up with a modified grammar: its text in CALC.GRM.save ---------------------------
drv_stop "$N"
cp "$SRC/examples/CALC.GRM" CALC.GRM
start CALC.GRM || fail "tmux could not start"
see "F9 Generate"
drv_type "$N" "(* unsaved *)"
see "(* unsaved *)"
kill -HUP "$(cat "$WORK/pid")"
exited 1
{ printf '(* unsaved *)'; cat "$SRC/examples/CALC.GRM"; } > expected.save
cmp -s CALC.GRM.save expected.save || fail "CALC.GRM.save does not hold the text"
cmp -s CALC.GRM "$SRC/examples/CALC.GRM" || fail "CALC.GRM was touched"
echo "bramol end-to-end: passed"
