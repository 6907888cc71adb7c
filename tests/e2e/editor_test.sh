#!/usr/bin/env bash
# The editor in a real terminal: opens a file in the demo editor inside a private tmux server,
# types into the edit window, saves with F2, checks the file, and quits through the save prompt.
#
#   editor_test.sh PATH-TO-editdemo
# Exit 0 passed, 1 failed, 77 skipped (no tmux).

DEMO=${1:?usage: editor_test.sh PATH-TO-editdemo}
export LC_ALL=C.UTF-8 # the terminal and the file names are UTF-8
# shellcheck source=e2e-lib.sh
. "$(cd "$(dirname "$0")" && pwd)/e2e-lib.sh" editor

FILE=$WORK/Calc.grm
printf 'old line\n' >"$FILE"

# shellcheck disable=SC2016
drv_start "$N" 80 25 sh -c '"$0" "$@"; echo "DEMO-EXITED $?"; exec sleep 600' "$DEMO" "$FILE" ||
  fail "tmux could not start"
see "$FILE"
see "1:1"

# Type two lines at the start; auto-indent carries the blanks of a line over to the next.
drv_type "$N" "  rule = a"
drv_keys "$N" Enter
drv_type "$N" "| b."
drv_keys "$N" Enter
see "* 3:3"
drv_keys "$N" F2
see "  3:3"
expected=$(printf '  rule = a\n  | b.\n  old line\n')
[ "$(cat "$FILE")" = "$expected" ] || fail "file holds: $(cat "$FILE")"
[ -f "$WORK/Calc.bak" ] || fail "no backup Calc.bak"
[ "$(cat "$WORK/Calc.bak")" = "old line" ] || fail "backup holds: $(cat "$WORK/Calc.bak")"

# Select the first six characters with Shift+Right, cut them and paste them at the end.
drv_keys "$N" C-Home S-Right S-Right S-Right S-Right S-Right S-Right S-DC C-End S-IC
see "* 4:7"
drv_capture "$N" | grep -q "^.  rule  " || fail "the pasted text is not at the end"
drv_capture "$N" | grep -q "^. = a  " || fail "the cut text is still at the start"
# After a menu, one Esc closes it with the bar, and a click in the text moves the cursor there.
drv_keys "$N" M-f
see "DOS shell"
drv_keys "$N" Escape
gone "DOS shell"
drv_click "$N" 5 3 # the text starts at row 2, column 1: line 2, column 5
see "* 2:5"
# After Alt+E and one Esc, typed letters are text: no menu opens, nothing runs.
drv_keys "$N" M-e
see "Show Clipboard"
drv_keys "$N" Escape
gone "Show Clipboard"
drv_type "$N" "fx"
see "* 2:7"
drv_capture "$N" | grep -q "^.  | fxb\.  " || fail "the typed letters are not in the text"
# F3 asks for a file to open; a UTF-8 name shows in the title as the file list shows it.
UFILE="$WORK/café.grm"
printf 'caf
' >"$UFILE"
drv_keys "$N" F3
see "Open a file"
drv_keys "$N" C-y
drv_type "$N" "$UFILE"
drv_keys "$N" Enter
gone "Open a file"
see "$UFILE"
drv_keys "$N" M-F3
gone "$UFILE"
# Quit: the prompt comes; No leaves the file as it was saved.
drv_keys "$N" M-x
see "been modified"
drv_keys "$N" M-n
see "DEMO-EXITED 0"
[ "$(cat "$FILE")" = "$expected" ] || fail "file changed at quit: $(cat "$FILE")"

# Pastes and characters that code page 437 lacks, in a demo of their own.
paste_file() { # FILE: its bytes as a bracketed paste, as a terminal sends one
  drv__t "$N" load-buffer -b e2e "$1"
  drv__t "$N" paste-buffer -p -d -b e2e -t "$N"
}
paste_text() { # TEXT
  printf '%s' "$1" >"$WORK/paste.txt"
  paste_file "$WORK/paste.txt"
}
pastes_and_foreign_characters() {
  drv_stop "$N" >/dev/null 2>&1
  N=$N-paste
  local file=$WORK/Paste.grm
  # shellcheck disable=SC2016
  drv_start "$N" 80 25 sh -c '"$0" "$@"; echo "DEMO-EXITED $?"; exec sleep 600' "$DEMO" "$file" ||
    fail "tmux could not start"
  see "1:1"
  # Each character without a CP437 form becomes '?', quotes and dashes their ASCII forms, and
  # one message says how many were replaced.
  paste_text "smørrebrød 字 “quotes” – dash €"
  see "4 pasted characters without a"
  drv_keys "$N" Enter
  see 'sm?rrebr?d ? "quotes" - dash ?'
  see "* 1:31"
  # A typed one is refused with a short message.
  drv_type "$N" "€"
  see "U+20AC has no code page 437 form"
  drv_keys "$N" Enter
  see "* 1:31"
  # A paste of 1.1 MB goes in whole, as one action that one undo takes back.
  # shellcheck disable=SC2046
  printf 'a line of pasted text, number %05d\n' $(seq 1 32000) >"$WORK/big.txt"
  paste_file "$WORK/big.txt"
  see "* 32001:1"
  drv_keys "$N" M-BSpace
  see "* 1:31"
  drv_capture "$N" | grep -q "a line of pasted text" && fail "the undone paste is still there"
  drv_keys "$N" M-x
  see "been modified"
  drv_keys "$N" M-n
  see "DEMO-EXITED 0"
  [ ! -e "$file" ] || fail "the unsaved text was written"
}
pastes_and_foreign_characters

# Large files, and characters typed behind one that is refused.
large_files_and_refused_keys() {
  drv_stop "$N" >/dev/null 2>&1
  N=$N-large
  # 63 KB with LF line ends: more than 65,520 bytes once they are CR LF in the window.
  local file=$WORK/Lf.grm i
  for ((i = 1; i <= 2100; i++)); do printf 'rule%04d = "x" term . (* thirty *)\n' "$i"; done >"$file"
  # shellcheck disable=SC2016
  drv_start "$N" 80 25 sh -c '"$0" "$@"; echo "DEMO-EXITED $?"; exec sleep 600' "$DEMO" "$file" ||
    fail "tmux could not start"
  see "$file"
  drv_keys "$N" C-End
  see "2101:1"
  # x é 字 y typed in one go: the box for 字 leaves y to go in after it.
  drv_type "$N" "xé字y"
  see "U+5B57 has no code page 437 form"
  drv_keys "$N" Enter
  gone "no code page 437 form"
  see "* 2101:4"
  drv_capture "$N" | grep -q "^.xéy " || fail "the keys behind the refused one are not in the text"
  # More than 64 MiB (a sparse file): refused, the file named with the limit.
  truncate -s $(((64 << 20) + 1)) "$WORK/HUGE.GRM"
  drv_keys "$N" F3
  see "Open a file"
  drv_keys "$N" C-y
  drv_type "$N" "$WORK/HUGE.GRM"
  drv_keys "$N" Enter
  see "Not enough memory for this"
  see "larger than 64 MiB."
  drv_keys "$N" Enter
  gone "Not enough memory"
  see "$file"
  # Exactly 64 MiB opens; a paste beyond it is refused whole: the message, the text unchanged.
  truncate -s $((64 << 20)) "$WORK/FULL.GRM"
  drv_keys "$N" F3
  see "Open a file"
  drv_keys "$N" C-y
  drv_type "$N" "$WORK/FULL.GRM"
  drv_keys "$N" Enter
  see "$WORK/FULL.GRM"
  paste_text "a line of pasted text"
  see "Not enough memory for this"
  drv_keys "$N" Enter
  gone "Not enough memory"
  see "  1:1 "
  drv_capture "$N" | grep -q "a line of pasted text" && fail "part of the refused paste went in"
  drv_keys "$N" M-x
  see "been modified"
  drv_keys "$N" M-n
  see "DEMO-EXITED 0"
}
large_files_and_refused_keys
echo "editor end-to-end: passed"
