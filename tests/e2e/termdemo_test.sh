#!/usr/bin/env bash
# The terminal backend in a real terminal: runs the demo program in a private tmux server,
# types keys and clicks as a person would, reads the screen back, and checks that the terminal
# is given back intact on exit, on signals and around Ctrl+Z style stops.
#
#   termdemo_test.sh PATH-TO-bramol_termdemo
# Exit 0 passed, 1 failed, 77 skipped (no tmux).

DEMO=${1:?usage: termdemo_test.sh PATH-TO-bramol_termdemo}
# shellcheck source=e2e-lib.sh
. "$(cd "$(dirname "$0")" && pwd)/e2e-lib.sh" termdemo

wait_file() {
  local i
  for ((i = 0; i < 750; i++)); do
    [ -s "$1" ] && return 0
    sleep 0.02
  done
  fail "the demo did not start"
}
# Starts the demo; after it ends, the shell shows how it ended and whether the tty settings
# are the ones from before. PRE: shell commands run before it (e.g. traps it inherits).
start_demo() {
  rm -f "$WORK/pid"
  # shellcheck disable=SC2016
  drv_start "$N" 80 25 env PRE="${PRE:-}" sh -c 'ulimit -c 0; eval "$PRE"; before=$(stty -g)
    "$0" "$@"; rc=$?
    if [ "$(stty -g)" = "$before" ]; then t=TTY-RESTORED; else t=TTY-CHANGED; fi
    echo "DEMO-EXITED $rc $t"; exec sleep 600' "$DEMO" --pidfile "$WORK/pid" "$@" ||
    fail "tmux could not start"
}
# Starts the demo and waits for its first screen.
start_ready() {
  start_demo "$@"
  wait_file "$WORK/pid"
  see "ready  size 80x25"
}
expect_restored() { # EXIT-CODE (an extended regular expression)
  drv_waitre "$N" "DEMO-EXITED ($1) TTY-RESTORED" 15 2>/dev/null ||
    fail "not on screen: DEMO-EXITED $1 TTY-RESTORED"
  wait_flag alternate_on 0
  wait_flag mouse_any_flag 0
  wait_flag mouse_sgr_flag 0
  wait_flag cursor_flag 1
}

# ---- Start-up: keys typed before the first draw are kept -------------------------------------
start_demo --delay 400
drv_keys "$N" a
wait_file "$WORK/pid"
drv_keys "$N" b F9
see "ready  size 80x25"
see "Key 1E61 s00"
see "Key 3062 s00"
see "Key 4300 s00"
wait_flag alternate_on 1
wait_flag mouse_sgr_flag 1
wait_flag mouse_button_flag 1

# ---- What is drawn: CP437 as Unicode, colours ------------------------------------------------
see "╔═ ≡ BRAMOL terminal demo ═"
see "café ░▒▓█"
drv_capture "$N" -e | head -1 | grep -q '97' || fail "bright white frame colour missing"
drv_capture "$N" -e | head -1 | grep -q '44' || fail "blue frame background missing"

# ---- Keys, in the bytes tmux really sends ----------------------------------------------------
check_key() { # TMUX-KEY EXPECTED-LINE
  drv_keys "$N" "$1"
  see "$2"
}
check_key M-x "Key 2D00 s08"
check_key M-1 "Key 7800 s08"
check_key S-DC "Key 0700 s02"
check_key C-DC "Key 0600 s04"
check_key C-IC "Key 0400 s04"
check_key S-IC "Key 0500 s02"
check_key C-F5 "Key 6200 s04"
check_key S-F6 "Key 5900 s02"
check_key M-F3 "Key 6A00 s08"
check_key Home "Key 4700 s00"
check_key End "Key 4F00 s00"
check_key C-Left "Key 7300 s04"
check_key S-Left "Key 4B00 s02"
check_key C-S-Left "Key 7300 s06"
check_key BTab "Key 0F00 s02"
check_key M-BSpace "Key 0800 s08"
check_key C-y "Key 1519 s04"
check_key Enter "Key 1C0D s00"
drv_type "$N" "é€z"
see "Key 0082 s00"
see "Key 2C7A s00"
see "Key 0000 s00 U+20AC" # a character without a CP437 form comes as a key that carries it

# ---- Mouse -----------------------------------------------------------------------------------
drv_click "$N" 10 5
see "Down 10,5 b1 s00"
see "Up 10,5 b0 s00"
drv_click "$N" 12 6 right ctrl
see "Down 12,6 b2 s04"
drv_wheel "$N" up 3 3
see "Wheel 3,3 -1"
drv_drag "$N" 30 8 34 9
see "Move 34,9 b1"
see "Up 34,9 b0"
# Two clicks in one burst: a double click whatever the machine's load.
drv_raw "$N" '\e[<0;21;8M\e[<0;21;8m\e[<0;21;8M\e[<0;21;8m'
see "Down 20,7 b1 s00 double"

# ---- What moved is shown where it belongs: rows and cells shifted by the terminal -------------
# The log has scrolled by now: its rows moved up, each by as many lines as events came.
log_in_order() {
  local rows prev=-1 n
  rows=$(drv_capture "$N" | sed -n '4,23p') # the log's 20 rows, full by now
  while IFS= read -r row; do
    case $row in "║ #"*"║") ;; *) fail "a log row is not whole: $row" ;; esac
    n=${row#║ #}
    n=${n%% *}
    [ "$prev" -lt 0 ] || [ "$n" -eq $((prev + 1)) ] || fail "log rows out of order at #$n"
    prev=$n
  done <<<"$rows"
}
log_in_order
# The help line's tail moves right, then left; the frame stays.
help_row_is() { # PREFIX
  local row
  row=$(drv_capture "$N" | sed -n 3p)
  case $row in "║ $1Esc quits  F2 25/50 lines  ! shell  café ░▒▓█"*"║") ;;
  *) fail "help row: $row" ;; esac
  case ${row%║} in *"█"*[!\ ]*) fail "help row has stray characters: $row" ;; esac
}
drv_keys "$N" '<' '<' '<'
see "<<<Esc quits"
help_row_is "<<<"
drv_keys "$N" '>' '>'
see "Key 343E s00"
gone "<<<Esc"
help_row_is "<"
log_in_order

# ---- Bracketed paste: one event, never keys --------------------------------------------------
drv__t "$N" set-buffer -b demo $'one\x1b[20~two\nthree'
drv__t "$N" paste-buffer -p -b demo -t "$N"
see 'Paste "one\x1B[20~two\x0Dthree"'

# ---- Resize ----------------------------------------------------------------------------------
drv__t "$N" resize-window -t "$N" -x 100 -y 30
see "ready  size 100x30"
see "Resize 100x30"

# ---- A shell between Suspend and Resume ------------------------------------------------------
drv_keys "$N" '!'
see "Key 0221 s00"
wait_flag alternate_on 1
see "ready  size 100x30"

# ---- A stop the kernel discards: the terminal is taken back at once ---------------------------
# The demo's process group here has no parent outside it in the session (no job control): the
# kernel discards SIGTSTP, so the program goes on and must keep the terminal.
PID=$(cat "$WORK/pid")
kill -TSTP "$PID"
check_key F7 "Key 4100 s00"
grep -q '^[^)]*) [RS]' "/proc/$PID/stat" || fail "the demo is not running after a discarded stop"
wait_flag alternate_on 1
wait_flag mouse_sgr_flag 1
see "ready  size 100x30"

# ---- A lone Esc is Esc at once and quits; the terminal is as before -------------------------
drv_keys "$N" Escape
expect_restored 0
drv_stop "$N"

# ---- Stopped and continued: terminal given back, then taken again and redrawn ----------------
start_ready --own-group
PID=$(cat "$WORK/pid")
kill -TSTP "$PID"
wait_flag alternate_on 0
wait_flag mouse_any_flag 0
grep -q '^[^)]*) T' "/proc/$PID/stat" || fail "the demo did not stop"
kill -CONT "$PID"
wait_flag alternate_on 1
see "ready  size 80x25"
check_key F8 "Key 4200 s00"
drv_keys "$N" Escape
expect_restored 0
drv_stop "$N"

# ---- SIGHUP, SIGTERM, SIGINT and SIGQUIT are a hang-up: the program hears of it, then ends as
# the signal would -------------------------------------------------------------------------------
for sig in TERM HUP INT QUIT; do
  start_ready
  kill -"$sig" "$(cat "$WORK/pid")"
  see "termdemo: hang-up $(kill -l "$sig")"
  expect_restored $((128 + $(kill -l "$sig")))
  drv_stop "$N"
done

# ---- A second one while the program still works on the first ends it at once ----------------
start_ready --slow-hangup
kill -TERM "$(cat "$WORK/pid")"
see "saving after hang-up 15"
kill -HUP "$(cat "$WORK/pid")"
expect_restored 129
drv_stop "$N"

# ---- The terminal gone while SIGHUP is ignored (nohup): end of input is a hang-up -----------
PRE="trap '' HUP" start_ready
PID=$(cat "$WORK/pid")
drv_stop "$N"
for ((i = 0; i < 750; i++)); do
  kill -0 "$PID" 2>/dev/null || break
  sleep 0.02
done
if kill -0 "$PID" 2>/dev/null; then
  kill -KILL "$PID"
  fail "the demo kept running after its terminal went away"
fi

# ---- Every other signal whose default ends the process restores the terminal first ----------
for sig in ILL TRAP ABRT BUS FPE USR1 SEGV USR2 PIPE ALRM STKFLT XCPU VTALRM PROF \
  IO PWR SYS RTMIN RTMAX; do
  start_ready
  kill -"$sig" "$(cat "$WORK/pid")"
  code=$((128 + $(kill -l "$sig")))
  # A sanitizer's handler of a fault (under ASan) reports it and exits with status 1, or aborts
  # (134) when ASAN_OPTIONS has abort_on_error=1, as CI runs it.
  case $sig in SEGV | BUS | FPE | ILL | ABRT) code="$code|1|134" ;; esac
  expect_restored "$code"
  drv_stop "$N"
done

# ---- SIGXFSZ is ignored: a file beyond `ulimit -f` fails to be written, nothing ends ---------
start_ready
kill -XFSZ "$(cat "$WORK/pid")"
check_key F8 "Key 4200 s00"
wait_flag alternate_on 1
drv_keys "$N" Escape
expect_restored 0
drv_stop "$N"

# ---- Signals the parent ignored stay ignored -------------------------------------------------
PRE="trap '' USR1 ALRM PIPE" start_ready
kill -USR1 "$(cat "$WORK/pid")"
kill -ALRM "$(cat "$WORK/pid")"
kill -PIPE "$(cat "$WORK/pid")"
check_key F8 "Key 4200 s00"
wait_flag alternate_on 1
drv_keys "$N" Escape
expect_restored 0
drv_stop "$N"

# ---- std::terminate restores it too (then abort: SIGABRT) -------------------------------------
start_ready
drv_keys "$N" T
expect_restored 134
drv_stop "$N"

echo "terminal end-to-end: 1 passed, 0 failed"
