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
# are the ones from before.
start_demo() {
  rm -f "$WORK/pid"
  # shellcheck disable=SC2016
  drv_start "$N" 80 25 sh -c 'before=$(stty -g); "$0" "$@"; rc=$?
    if [ "$(stty -g)" = "$before" ]; then t=TTY-RESTORED; else t=TTY-CHANGED; fi
    echo "DEMO-EXITED $rc $t"; exec sleep 600' "$DEMO" --pidfile "$WORK/pid" "$@" ||
    fail "tmux could not start"
}
expect_restored() { # EXIT-CODE
  see "DEMO-EXITED $1 TTY-RESTORED"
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
drv_capture "$N" | grep -q "Key 0000" && fail "a character without CP437 form came through"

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

# ---- Stopped and continued: terminal given back, then taken again and redrawn ----------------
PID=$(cat "$WORK/pid")
kill -TSTP "$PID"
wait_flag alternate_on 0
wait_flag mouse_any_flag 0
kill -CONT "$PID"
wait_flag alternate_on 1
see "ready  size 100x30"
check_key F8 "Key 4200 s00"

# ---- A lone Esc is Esc at once and quits; the terminal is as before -------------------------
drv_keys "$N" Escape
expect_restored 0
drv_stop "$N"

# ---- Terminating signals restore the terminal ------------------------------------------------
for sig in TERM HUP; do
  start_demo
  wait_file "$WORK/pid"
  see "ready  size 80x25"
  kill -"$sig" "$(cat "$WORK/pid")"
  case $sig in TERM) code=143 ;; HUP) code=129 ;; esac
  expect_restored "$code"
  drv_stop "$N"
done

# ---- std::terminate restores it too (then abort: SIGABRT) -------------------------------------
start_demo
wait_file "$WORK/pid"
see "ready  size 80x25"
drv_keys "$N" T
expect_restored 134
drv_stop "$N"

echo "terminal end-to-end: 1 passed, 0 failed"
