#!/usr/bin/env bash
# The workbench's views in a real terminal: a bracketed paste (tmux paste-buffer -p) answers no
# box and presses no button, and an input line takes it as text; right and middle clicks do
# nothing in menus and boxes; the frame of a window moved by keyboard and its line:column
# indicator turn single-line together; the Open dialog takes its full width again after the
# terminal shrinks and grows back.
#
#   bramol_views_test.sh PATH-TO-bramol
# Exit 0 passed, 1 failed, 77 skipped (no tmux).

BRAMOL=${1:?usage: bramol_views_test.sh PATH-TO-bramol}
export LC_ALL=C.UTF-8 # character counts of the UTF-8 screen are columns
# shellcheck source=e2e-lib.sh
. "$(cd "$(dirname "$0")" && pwd)/e2e-lib.sh" bramol-views

# The line of the screen holding TEXT (0-based row), and the column where TEXT starts.
row_of() { drv_capture "$N" | grep -nF -- "$1" | head -1 | cut -d: -f1 | awk '{print $1 - 1}'; }
col_of() {
  local line prefix
  line=$(drv_capture "$N" | grep -F -- "$1" | head -1)
  [ -n "$line" ] || fail "not on screen: $1"
  prefix=${line%%"$1"*}
  echo "${#prefix}"
}
click_on() { # TEXT BUTTON
  see "$1"
  drv_click "$N" "$(col_of "$1")" "$(row_of "$1")" "$2"
}
paste_file() { # FILE: its bytes as a bracketed paste, as a terminal sends one
  drv__t "$N" load-buffer -b e2e "$1"
  drv__t "$N" paste-buffer -p -d -b e2e -t "$N"
}
paste_text() { # TEXT
  printf '%s' "$1" >"$WORK/paste.txt"
  paste_file "$WORK/paste.txt"
}
# Waits until the screen has not changed for a while (what a paste or a click did is drawn).
settle() { drv_settle "$N" 300 10 || fail "the screen does not settle"; }
running() { case $(drv_status "$N") in running) ;; *) fail "bramol ended: $(drv_status "$N")" ;; esac; }

cd "$WORK" || exit 1
mkdir sub
printf 's = A.\n' > Q.GRM
drv_start "$N" 80 25 sh -c '"$@"; echo "BRAMOL-EXITED $?"; sleep 60' sh "$BRAMOL" Q.GRM ||
  fail "tmux could not start"
see "F9 Generate"
see "$WORK/Q.GRM"

# ---- A paste at the save prompt answers nothing; Esc there keeps the edit ---------------------
drv_type "$N" "x"
see "* 1:2"
drv_keys "$N" M-x
see "modified. Save?"
paste_text "note: x = y."
settle
see "modified. Save?"
running
drv_keys "$N" Escape
gone "has been modified"
see "* 1:2"
cmp -s Q.GRM <(printf 's = A.\n') || fail "Q.GRM was touched"

# ---- Change dir: a huge paste is the start of a name, with one box; in the tree it enters none -
drv_keys "$N" M-f c
see "Change Directory"
yes 'word ' | head -c 256000 | tr -d '\n' > big.txt
start=$(date +%s%N)
paste_file big.txt
see "fit in this line"
echo "a 250 KB paste into Change dir: the box after $((($(date +%s%N) - start) / 1000000)) ms"
drv_keys "$N" Enter
gone "fit in this line"
see "Change Directory"
drv_keys "$N" Tab Down
paste_text "   s  "
settle
see "Change Directory"
drv_capture "$N" | grep -q "└─┬sub" && fail "a pasted blank entered a directory"
drv_keys "$N" Escape
gone "Change Directory"
running

# ---- Right and middle clicks: no menu entry runs, no menu opens, no box is answered ----------
drv_keys "$N" M-w
see "Close all"
click_on "Close all" right
click_on "Close all" middle
settle
see "Close all"
see "xs = A." # the grammar window is there yet
drv_keys "$N" Escape
gone "Close all"
drv_keys "$N" M-f
see "Exit"
click_on "Exit" right
click_on "Exit" middle
settle
see "Exit"
running
drv_keys "$N" Escape
gone "Change dir"
click_on "File" right
settle
drv_capture "$N" | grep -q "Change dir" && fail "a right click opened the File menu"
drv_keys "$N" M-x
see "modified. Save?"
click_on " No " right
click_on " No " middle
settle
see "modified. Save?"
running
drv_keys "$N" Escape
gone "has been modified"

# ---- Ctrl+F5: the frame and the indicator turn single-line together --------------------------
see "═* 1:2 ═"
drv_keys "$N" C-F5
see "─* 1:2 ─"
drv_capture "$N" | grep -q "═\* 1:2" && fail "the indicator kept its double line"
drv_keys "$N" Enter
see "═* 1:2 ═"

# ---- The Open dialog after the terminal shrinks and grows back --------------------------------
drv_keys "$N" F3
see "Open"
info=$(drv_capture "$N" | grep -F "Q.GRM " | tail -1)
[ -n "$info" ] || fail "no info line for Q.GRM"
drv__t "$N" resize-window -t "$N" -x 40 -y 15
settle
drv__t "$N" resize-window -t "$N" -x 80 -y 25
settle
[ "$(drv_capture "$N" | grep -F "Q.GRM " | tail -1)" = "$info" ] ||
  fail "the info line differs after the resize: $(drv_capture "$N" | grep -F "Q.GRM " | tail -1)"
drv_keys "$N" Escape
gone "Grammar File Name"

drv_keys "$N" M-x
see "modified. Save?"
drv_keys "$N" n
see "BRAMOL-EXITED 0"
cmp -s Q.GRM <(printf 's = A.\n') || fail "Q.GRM was touched"
echo "bramol views end-to-end: passed"
