#!/usr/bin/env bash
# big_text.sh - key-to-echo and bytes per key in a maximised grammar window on a 4 MB grammar,
# through a real terminal emulator (libvterm): typing a letter (at the start and at the end of
# the text), Enter, Down at the window's bottom, PgDn, Ctrl+End, a find to the end of the text,
# undo, and a Ctrl+K block copy of the whole text and its undo.
#
#   big_text.sh PROGRAM VTDRIVE [SIZE [RUNS]]
#
#   PROGRAM: bramol (or editdemo) of a build; VTDRIVE: the libvterm driver of the terminal
#   harness (vtdrive.cpp, built with -lvterm -lutil). SIZE: the grammar's bytes (4 MB); the
#   grammar comes from bramol-synth beside PROGRAM's build (bench/generator/bramol-synth).
#
# Prints one line per case: the milliseconds from the key sent to its echo on the screen
# (median of RUNS, 5), and the bytes the program wrote for it.
set -euo pipefail
prog=$(realpath "${1:?usage: big_text.sh PROGRAM VTDRIVE [SIZE [RUNS]]}")
vtdrive=$(realpath "${2:?usage: big_text.sh PROGRAM VTDRIVE [SIZE [RUNS]]}")
size=${3:-4194304}
runs=${4:-5}
synth=${BRAMOL_SYNTH:-$(dirname "$prog")/../../bench/generator/bramol-synth}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TERM=xterm-256color
# The settings the workbench keeps go to the work folder, not to the user's own.
export XDG_CONFIG_HOME="$work/config"

# The synthetic grammar of SIZE bytes or a little more, with a mark on its last line.
for ((s = size; ; s += size / 16)); do
  "$synth" "$s" "$work/BIG.GRM"
  (($(stat -c %s "$work/BIG.GRM") >= size)) && break
done
printf '(* ENDMARK *)\n' >>"$work/BIG.GRM"
lines=$(wc -l <"$work/BIG.GRM")
last=$((lines + 1)) # the empty line after the last line end
ready=${READY:-F9 Generate}
case $(basename "$prog") in editdemo) ready=${READY:-F2 Save} ;; esac
printf 'grammar: %d bytes, %d lines\n' "$(stat -c %s "$work/BIG.GRM")" "$lines"

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# measure NAME BEFORE-STEPS... -- KEY-STEPS... -- ECHO-STEP: the ms of ECHO-STEP (a wait for the
# echo, started as soon as the keys are sent) and the bytes written from the keys on.
measure() {
  local name=$1 before=() keys=() echo_step ms bytes i n
  shift
  while [ "$1" != -- ]; do before+=("$1"); shift; done
  shift
  while [ "$1" != -- ]; do keys+=("$1"); shift; done
  shift
  echo_step=$1
  n=$((${#before[@]} + 4 + ${#keys[@]})) # the echo step's place among the steps
  for ((i = 0; i < runs; i++)); do
    "$vtdrive" -k 0 -T 60 "wait:$ready" "${before[@]}" settle:300 mark "${keys[@]}" \
      "$echo_step" settle:300 "bytes:$work/bytes" 'key:M-x' 'key:n' 'exit:0' -- \
      "$prog" "$work/BIG.GRM" 2>"$work/steps" >/dev/null || {
      echo "$name: failed" >&2
      cat "$work/steps" >&2
      return 1
    }
    sed -n "${n}p" "$work/steps" | grep -o '[0-9.]\+ ms' | grep -o '[0-9.]\+'
  done | median >"$work/ms"
  ms=$(cat "$work/ms")
  bytes=$(stat -c %s "$work/bytes")
  printf '%-34s %9s ms %7d bytes\n' "$name" "$ms" "$bytes"
}

downs=()
for ((i = 0; i < 21; i++)); do downs+=(key:Down); done
measure "letter at the start" 'text:x' -- 'text:y' -- 'wait:* 1:3'
measure "letter at the end" 'key:C-End' -- 'text:y' -- "wait:* $last:2"
measure "Enter" 'text:x' -- 'key:Enter' -- 'wait:* 2:1'
measure "Down at the window's bottom" "${downs[@]}" -- 'key:Down' -- 'wait: 23:1 '
measure "PgDn" -- 'key:PgDn' -- 'gone: 1:1 '
measure "Ctrl+End" -- 'key:C-End' -- "wait: $last:1 "
measure "Ctrl+Home from the end" 'key:C-End' -- 'key:C-Home' -- 'wait: 1:1 '
measure "find to the end (Ctrl+Q F)" 'key:C-q' 'key:f' 'wait:Text to find' 'text:ENDMARK' \
  -- 'key:Enter' -- "wait: $lines:11 "
measure "undo of a letter" 'text:x' -- 'key:M-BSpace' -- 'wait:  1:1 '
# The whole text as a block (Ctrl+K B at the start, Ctrl+K K at the end), copied at the end
# with Ctrl+K C, and that copy undone.
block=('key:C-k' 'key:b' 'key:C-End' 'key:C-k' 'key:k')
measure "Ctrl+K C of the whole text" "${block[@]}" -- 'key:C-k' 'key:c' -- \
  "wait:* $((2 * lines + 1)):1 "
measure "undo of that copy" "${block[@]}" 'key:C-k' 'key:c' "wait:* $((2 * lines + 1)):1 " \
  -- 'key:M-BSpace' -- "wait:  $last:1 "
