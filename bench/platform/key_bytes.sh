#!/usr/bin/env bash
# key_bytes.sh - what the edit demo writes to the terminal for one key in a maximised edit window
# of a 60 KB file, and how long a 50 KB bracketed paste takes to show. Runs the demo in a private
# tmux server; tmux's pipe-pane hands over exactly the bytes the program writes.
#
#   key_bytes.sh PATH-TO-editdemo [COLS ROWS]
#
# Prints one line per case: its name and the bytes (the paste: milliseconds until its last line
# shows, within the 20 ms of the screen polling). Exit 77 when tmux is missing.

ED=${1:?usage: key_bytes.sh PATH-TO-editdemo [COLS ROWS]}
COLS=${2:-80}
ROWS=${3:-25}
set -u
command -v tmux >/dev/null 2>&1 || { echo "tmux is not installed"; exit 77; }
HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../tests/e2e/drive.sh
. "$HERE/../../tests/e2e/drive.sh"
WORK=$(mktemp -d)
export TMPDIR=$WORK
N=keybytes-$$
trap 'drv_stop "$N" >/dev/null 2>&1; rm -rf "$WORK"' EXIT

# A text of words, indented, with empty lines: the same 60 KB every time.
awk 'BEGIN {
  split("program begin end procedure function var const type record array of integer char " \
        "boolean while do if then else repeat until for to downto case with writeln readln " \
        "symbol token grammar rule alternative sequence option repetition identifier literal", w)
  seed = 7; size = 0
  while (size < 60000) {
    seed = (seed * 1103515245 + 12345) % 2147483648
    if (seed % 10 == 0) { print ""; size += 1; continue }
    line = sprintf("%*s", (seed % 5) * 2, "")
    count = 2 + int(seed / 16) % 10
    for (i = 0; i < count; i++) {
      seed = (seed * 1103515245 + 12345) % 2147483648
      line = line (i ? " " : "") w[1 + int(seed / 65536) % 40]
    }
    print line; size += length(line) + 1
  }
}' >"$WORK/sixty.txt"

# measure NAME KEYS-BEFORE... -- KEYS: the bytes written for KEYS (tmux key names).
measure() {
  local name=$1 before=() keys=() k i size last
  shift
  while [ "$1" != -- ]; do before+=("$1"); shift; done
  shift
  keys=("$@")
  drv_start "$N" "$COLS" "$ROWS" "$ED" "$WORK/sixty.txt" || exit 1
  drv_wait "$N" "F2 Save" 15 >/dev/null || exit 1
  [ ${#before[@]} -gt 0 ] && drv_keys "$N" "${before[@]}"
  drv_settle "$N" 200 >/dev/null
  : >"$WORK/out"
  drv__t "$N" pipe-pane -t "$N" -O "cat >>'$WORK/out'"
  for ((i = 0; i < 250; i++)); do
    [ "$(drv__t "$N" display -p -t "$N" '#{pane_pipe}')" = 1 ] && break
    sleep 0.02
  done
  for k in "${keys[@]}"; do drv_keys "$N" "$k"; done
  drv_settle "$N" 300 >/dev/null
  last=-1
  for ((i = 0; i < 100; i++)); do # until the pipe has handed over everything
    size=$(wc -c <"$WORK/out")
    [ "$size" = "$last" ] && break
    last=$size
    sleep 0.05
  done
  printf '%-24s %6d bytes\n' "$name" "$size"
  drv_stop "$N"
}

downs=(Down Down Down Down Down Down)
rights=(Right Right Right Right Right Right Right Right Right Right Right Right)
measure letter-line-start "${downs[@]}" y Left -- x
measure letter-mid-line "${downs[@]}" "${rights[@]}" y -- x
measure letter-line-end "${downs[@]}" End y -- x
measure first-letter-mid-line "${downs[@]}" "${rights[@]}" -- x
measure backspace-mid-line "${downs[@]}" "${rights[@]}" -- BSpace
measure enter-line-start "${downs[@]}" -- Enter
measure enter-mid-line "${downs[@]}" "${rights[@]}" -- Enter
measure page-down -- NPage
measure file-menu -- M-f

# The paste: 50 KB of lines, the last one a mark to wait for.
awk 'BEGIN { for (i = 0; i < 1000; i++) printf "alpha beta gamma delta epsilon zeta %d\n", i
             printf "ENDMARK" }' >"$WORK/paste.txt"
drv_start "$N" "$COLS" "$ROWS" "$ED" || exit 1
drv_wait "$N" "F2 Save" 15 >/dev/null || exit 1
drv_settle "$N" 200 >/dev/null
drv__t "$N" load-buffer -b paste "$WORK/paste.txt"
start=$(drv__ms)
drv__t "$N" paste-buffer -p -b paste -t "$N"
drv_wait "$N" ENDMARK 30 >/dev/null || exit 1
printf '%-24s %6d ms\n' "paste-50KB" $(($(drv__ms) - start))
