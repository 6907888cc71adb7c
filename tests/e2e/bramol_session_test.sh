#!/usr/bin/env bash
# The workbench between two runs, in a real terminal: SIGINT with a modified text saves it
# beside its file and ends with status 1; the next start on that file offers the saved text,
# and saving it takes the .save file away. F1 in the Open dialog opens its own topic. The
# settings live in a private XDG_CONFIG_HOME (and HOME), never in the real one.
#
#   bramol_session_test.sh PATH-TO-bramol
# Exit 0 passed, 1 failed, 77 skipped (no tmux).

BRAMOL=${1:?usage: bramol_session_test.sh PATH-TO-bramol}
# shellcheck source=e2e-lib.sh
. "$(cd "$(dirname "$0")" && pwd)/e2e-lib.sh" bramol-session

cd "$WORK" || exit 1
mkdir -p home config
start() { # ARGS...: bramol in the session, its exit status shown when it ends
  drv_start "$N" 80 25 env HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/config" \
    sh -c 'echo $$ > shell.pid; "$@"; echo "BRAMOL-EXITED $?"; sleep 60' sh "$BRAMOL" "$@" ||
    fail "tmux could not start"
  see "F9 Generate"
}
# The workbench's process: the child of the shell that started it.
bramol_pid() { ps -o pid= --ppid "$(cat shell.pid)" | tr -d ' '; }

printf 'prog = BEGIN END.\n' > CALC.GRM
touch -d '2020-01-01 12:00' CALC.GRM

# ---- SIGINT with a modified window: the .save file, status 1 --------------------------------
start CALC.GRM
see "$WORK/CALC.GRM"
drv_type "$N" "x"
see "xprog = BEGIN END."
kill -INT "$(bramol_pid)"
see "BRAMOL-EXITED 1"
drv__t "$N" capture-pane -p -J -t "$N" |
  grep -qF "bramol: unsaved text of $WORK/CALC.GRM written to $WORK/CALC.GRM.save" ||
  fail "the .save file was not named"
[ "$(cat CALC.GRM.save)" = "xprog = BEGIN END." ] || fail "CALC.GRM.save holds: $(cat CALC.GRM.save)"
[ "$(cat CALC.GRM)" = "prog = BEGIN END." ] || fail "CALC.GRM was touched: $(cat CALC.GRM)"
drv_stop "$N"

# ---- The next start offers the saved text; F2 saves it and the .save file goes --------------
start CALC.GRM
see "CALC.GRM.save holds unsaved text"
see "Open it?"
drv_keys "$N" y
gone "holds unsaved text"
see "xprog = BEGIN END."
[ -e CALC.GRM.save ] || fail "the .save file went before the text was saved"
drv_keys "$N" F2
for _ in $(seq 1 250); do
  [ -e CALC.GRM.save ] || break
  sleep 0.02
done
[ -e CALC.GRM.save ] && fail "the .save file stayed after the text was saved"
[ "$(cat CALC.GRM)" = "xprog = BEGIN END." ] || fail "CALC.GRM holds: $(cat CALC.GRM)"

# ---- F1 in the Open dialog: the topic of File Open -----------------------------------------
drv_keys "$N" F3
see "Open Grammar File"
drv_keys "$N" F1
see "File Open"
drv_keys "$N" Escape
gone "File Open"
drv_keys "$N" Escape
gone "Open Grammar File"

drv_keys "$N" M-x
see "BRAMOL-EXITED 0"
drv_stop "$N"
grep -qx "recent = $WORK/CALC.GRM" config/bramol/settings ||
  fail "the recent file was not kept: $(cat config/bramol/settings)"

# ---- The next start lists it in the File menu, below Exit; its number opens it --------------
start
drv_keys "$N" M-f
see "1 CALC.GRM"
exit_row=$(drv_capture "$N" | grep -n "Exit" | cut -d: -f1)
recent_row=$(drv_capture "$N" | grep -n "1 CALC.GRM" | cut -d: -f1)
[ "$recent_row" = $((exit_row + 2)) ] || fail "the recent file is on row $recent_row, Exit on $exit_row"
drv_keys "$N" 1
see "$WORK/CALC.GRM"
see "xprog = BEGIN END."

# ---- The output style is kept too ------------------------------------------------------------
drv_keys "$N" M-g o
see "Generate Options"
drv_keys "$N" Down Enter
gone "Generate Options"
drv_keys "$N" M-x
see "BRAMOL-EXITED 0"
drv_stop "$N"
grep -qx "output-style = unit" config/bramol/settings ||
  fail "the output style was not kept: $(cat config/bramol/settings)"

# ---- A damaged settings file: told on the standard error at the end, left as it was --------
printf 'output-style = library\n' > config/bramol/settings
start CALC.GRM
drv_keys "$N" M-x
see "BRAMOL-EXITED 0"
drv__t "$N" capture-pane -p -J -t "$N" |
  grep -qF "bramol: settings file $WORK/config/bramol/settings ignored: line 1: output-style" ||
  fail "the damaged settings file was not told"
[ "$(cat config/bramol/settings)" = "output-style = library" ] || fail "the damaged file was replaced"
echo "bramol session end-to-end: passed"
