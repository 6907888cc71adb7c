#!/usr/bin/env bash
# The view library in a real terminal: runs tvdemo on the real backend in a private tmux server,
# opens menus, a dialog and message boxes by keys and by mouse, reads the screen back each time,
# and checks that the terminal is given back intact when Alt+X ends the program.
#
#   tvdemo_test.sh PATH-TO-tvdemo
# Exit 0 passed, 1 failed, 77 skipped (no tmux).

DEMO=${1:?usage: tvdemo_test.sh PATH-TO-tvdemo}
export LC_ALL=C.UTF-8 # character counts of the UTF-8 screen are columns
# shellcheck source=e2e-lib.sh
. "$(cd "$(dirname "$0")" && pwd)/e2e-lib.sh" tvdemo

# The line of the screen holding TEXT (0-based row), and the column where TEXT starts.
row_of() { drv_capture "$N" | grep -nF -- "$1" | head -1 | cut -d: -f1 | awk '{print $1 - 1}'; }
col_of() {
  local line prefix
  line=$(drv_capture "$N" | grep -F -- "$1" | head -1)
  [ -n "$line" ] || fail "not on screen: $1"
  prefix=${line%%"$1"*}
  echo "${#prefix}"
}
# Clicks the first character of TEXT (plus an offset to the right).
click_on() { # TEXT [DX]
  local x y
  see "$1"
  x=$(col_of "$1")
  y=$(row_of "$1")
  drv_click "$N" $((x + ${2:-0})) "$y"
}
# The status line is the last row.
status_lacks() { # TEXT
  local i
  for ((i = 0; i < 750; i++)); do
    drv_capture "$N" | tail -1 | grep -qF -- "$1" || return 0
    sleep 0.02
  done
  fail "status line still has: $1"
}
status_has() { # TEXT
  local i
  for ((i = 0; i < 750; i++)); do
    drv_capture "$N" | tail -1 | grep -qF -- "$1" && return 0
    sleep 0.02
  done
  fail "status line lacks: $1"
}

# ---- Start: the shell records the tty settings before and after ------------------------------
# shellcheck disable=SC2016
drv_start "$N" 80 25 env SHELL=/bin/sh PS1='demo-shell$ ' sh -c 'before=$(stty -g); "$0"; rc=$?
  if [ "$(stty -g)" = "$before" ]; then t=TTY-RESTORED; else t=TTY-CHANGED; fi
  echo "DEMO-EXITED $rc $t"; exec sleep 600' "$DEMO" || fail "tmux could not start"
see "≡  File  Demo  Window"
see "Alt+X Exit  F7 List  F8 Tree  F10 Menu"
see "─ Words ─"
see "═ Tree ═"
see "BEGIN"
see "├──Expression"
wait_flag alternate_on 1
wait_flag mouse_sgr_flag 1

# ---- Menu by keys: the hint follows the highlighted entry -----------------------------------
drv_keys "$N" M-d
see "List window  F7"
status_has "│ Open a window with a list"
drv_keys "$N" Down
status_has "│ Open a window with an outline"
drv_keys "$N" Down
status_has "│ Choose an output style"
drv_keys "$N" Enter

# ---- The dialog by keys: radio buttons, Enter presses OK, a message box answers -------------
see "═ Output Style ═"
see "Generate output ..."
see "(•) as Program"
see "( ) as Unit"
drv_keys "$N" Down
see "(•) as Unit"
drv_keys "$N" Enter
gone "═ Output Style ═"
see "Output: a unit"
see "═ Information ═"
drv_keys "$N" Enter
gone "Output: a unit"

# ---- Menus by mouse: the bar, an entry clicked again, an item ------------------------------
click_on "File"
see "DOS shell"
click_on "File" # the open entry again: the menu closes
gone "DOS shell"
# Right and middle buttons work no menu: on an entry nothing runs, on the bar nothing opens.
click_on "Demo"
see "Output style..."
for button in right middle; do
  drv_click "$N" "$(col_of "Output style...")" "$(row_of "Output style...")" "$button"
done
drv_settle "$N" 300 10
see "Output style..."
drv_capture "$N" | grep -q "Output Style ═" && fail "a right or middle click ran a menu entry"
drv_keys "$N" Escape
gone "Output style..."
drv_click "$N" "$(col_of "Demo")" 0 right
drv_settle "$N" 300 10
drv_capture "$N" | grep -q "Output style..." && fail "a right click opened a menu"
click_on "Demo"
see "Output style..."
click_on "Output style..."

# ---- The dialog by mouse: a radio button, then the OK button --------------------------------
see "═ Output Style ═"
see "(•) as Unit" # the data of the last time
click_on "as Program"
see "(•) as Program"
click_on "OK"
gone "═ Output Style ═"
see "Output: a program"
click_on "OK" # the message box's own button
gone "Output: a program"

# ---- The ≡ menu's About box, closed with Esc -----------------------------------------------
drv_click "$N" 2 0
see "About"
status_has "About this program"
click_on "About"
see "The view library of BRAMOL"
drv_keys "$N" Escape
gone "The view library of BRAMOL"

# ---- The DOS shell: the user's shell on the main screen, then the program back ---------------
click_on "File"
click_on "DOS shell"
see "Type exit (or press Ctrl+D) to return to the program..."
wait_flag alternate_on 0
wait_flag mouse_sgr_flag 0
see "demo-shell\$"
drv_type "$N" "echo IN-THE-SHELL"
drv_keys "$N" Enter
see "IN-THE-SHELL"
drv_type "$N" "exit"
drv_keys "$N" Enter
wait_flag alternate_on 1
wait_flag mouse_sgr_flag 1
see "≡  File  Demo  Window"
see "═ Tree ═"
gone "IN-THE-SHELL"

# ---- Windows: F7 opens one more in front, Alt+2 brings window 2 back -------------------------
drv_keys "$N" F7
see "═ Words ═════3═[↑]═╗"
see "─ Tree ─"
drv_keys "$N" M-2
see "═ Tree ═"
see "─ Words ─"

# ---- Resizes: the views follow; a terminal smaller than the windows clips them ----------------
drv__t "$N" resize-window -t "$N" -x 100 -y 30
wait_rows() { # N: the screen has N rows and the status line is the last of them
  local i
  for ((i = 0; i < 750; i++)); do
    [ "$(drv_capture "$N" | wc -l)" -eq "$1" ] && drv_capture "$N" | tail -1 | grep -qF "Alt+X" &&
      return 0
    sleep 0.02
  done
  fail "no status line on row $1"
}
wait_rows 30
see "═ Tree ═"
drv__t "$N" resize-window -t "$N" -x 20 -y 6
wait_rows 6
drv__t "$N" resize-window -t "$N" -x 80 -y 25
wait_rows 25
see "≡  File  Demo  Window"
# Down to two rows (no room for a window at all) and back: every window comes back.
drv__t "$N" resize-window -t "$N" -x 80 -y 2
wait_rows 2
drv__t "$N" resize-window -t "$N" -x 80 -y 25
wait_rows 25
see "─ Words ─"
see "═ Tree ═"
see "Words ─────3"

# ---- After a menu the mouse still works: a click brings the window behind to the front --------
see "═ Tree ═"
see "─ Words ─"
drv_keys "$N" M-d
see "List window  F7"
drv_keys "$N" Escape # one Esc: the pull-down and the bar close together
gone "List window  F7"
drv_click "$N" 10 8 # inside the Words window, behind the Tree window
see "═ Words ═"
see "─ Tree ─"

# ---- Esc: after Alt+letter the bar is gone, after F10 it stays for one more Esc ---------------
drv_keys "$N" M-w
see "Cascade"
drv_keys "$N" Escape
gone "Cascade"
drv_type "$N" "fx" # typed into the window: with the bar still armed they would open File and Exit
drv_keys "$N" F8
see "═4═[↑]═╗"
drv_keys "$N" F10 Enter
see "│  About"
drv_keys "$N" Escape
gone "│  About"
status_has "│ About this program" # back on the bar, its entry highlighted
drv_keys "$N" Escape
status_lacks "About this program"
drv_keys "$N" M-F3 # the new window goes again
gone "═4═[↑]═╗"

# ---- Alt+X ends the program and gives the terminal back --------------------------------------
drv_keys "$N" M-x
see "DEMO-EXITED 0 TTY-RESTORED"
wait_flag alternate_on 0
wait_flag mouse_any_flag 0
wait_flag mouse_sgr_flag 0
wait_flag cursor_flag 1
drv_stop "$N"

echo "tvdemo end-to-end: passed"
