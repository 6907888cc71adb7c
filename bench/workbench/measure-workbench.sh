#!/usr/bin/env bash
# The workbench's figures on a terminal emulator: time to the first complete screen and resident
# memory after start (CALC.GRM, and a 60 KB grammar), bytes written for one typed character in a
# maximised grammar window and for opening a menu, bytes and time of F9 through to the refreshed
# screen, and the time of F9 on the 60 KB grammar to "Done.".
#
# Usage: bench/workbench/measure-workbench.sh BUILD_DIR VTDRIVE [RUNS]
#   VTDRIVE: the libvterm driver that runs a program on a pseudo-terminal and counts the bytes
#   it writes (vtdrive.cpp of the terminal harness, built with -lvterm -lutil).
#   The 60 KB grammar comes from BUILD_DIR/bench/generator/bramol-synth (the benchmark build).
set -euo pipefail
build=$(cd "${1:?usage: measure-workbench.sh BUILD_DIR VTDRIVE [RUNS]}" && pwd)
vtdrive=$(realpath "${2:?usage: measure-workbench.sh BUILD_DIR VTDRIVE [RUNS]}")
runs=${3:-5}
bramol=$build/tools/bramol/bramol
src=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$src/examples/CALC.GRM" .
# A synthetic grammar of 60 KB or a little more (the generator's size is approximate).
for ((size = 61440; ; size += 4096)); do
  "$build/bench/generator/bramol-synth" "$size" "$work/BIG.GRM"
  (($(stat -c %s "$work/BIG.GRM") >= 61440)) && break
done
export TERM=xterm-256color
# The settings the workbench keeps go to the work folder, not to the user's own.
export XDG_CONFIG_HOME="$work/config"

# The milliseconds of step N (1-based) as vtdrive prints them on stderr.
step_ms() { sed -n "${1}p" "$work/steps" | grep -o '[0-9.]\+ *ms' | grep -o '[0-9.]\+' | head -1; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

echo "== start to the first complete screen (ms, median of $runs)"
for g in CALC.GRM BIG.GRM; do
  for ((i = 0; i < runs; i++)); do
    "$vtdrive" 'wait:F9 Generate' 'key:M-x' 'exit:0' -- "$bramol" "$g" 2> "$work/steps" >/dev/null
    step_ms 1
  done | median | xargs printf '  %-9s %s ms\n' "$g"
done

echo "== resident memory after start (KB)"
for g in CALC.GRM BIG.GRM; do
  rm -f "$work/pid"
  "$vtdrive" 'wait:F9 Generate' 'settle:300' 'key:M-x' 'exit:0' -- \
    sh -c 'echo $$ > pid; exec "$@"' sh "$bramol" "$g" 2>/dev/null >/dev/null &
  for ((i = 0; i < 200; i++)); do [ -s "$work/pid" ] && grep -q bramol "/proc/$(cat "$work/pid")/comm" 2>/dev/null && break; sleep 0.01; done
  sleep 0.25
  printf '  %-9s %s KB\n' "$g" "$(awk '/VmRSS/ {print $2}' "/proc/$(cat "$work/pid")/status")"
  wait
done

echo "== bytes written to the terminal"
# The first character typed also shows the modified mark: the figures are of the next ones.
"$vtdrive" 'wait:F9 Generate' 'settle:200' 'text:x' 'settle:200' \
  mark 'text:y' 'settle:300' "bytes:$work/char" \
  'key:End' 'settle:200' mark 'text:z' 'settle:300' "bytes:$work/endchar" 'key:BSpace' \
  'key:Home' 'key:Del' 'key:Del' 'settle:200' \
  mark 'key:M-f' 'wait:Change dir' 'settle:300' "bytes:$work/menu" 'key:Escape' 'key:Escape' \
  'settle:200' \
  mark 'key:F9' 'wait:Click Mouse' 'settle:200' "bytes:$work/f9" \
  mark 'text: ' 'gone:Generating' 'settle:300' "bytes:$work/back" \
  'key:M-x' 'exit:0' -- "$bramol" CALC.GRM 2>/dev/null >/dev/null
printf '  one typed character (maximised window), before a line of 12 characters: %s\n' "$(stat -c %s "$work/char")"
printf '  one typed character (maximised window), at the end of a line:             %s\n' "$(stat -c %s "$work/endchar")"
printf '  opening the File menu:                  %s\n' "$(stat -c %s "$work/menu")"
printf '  F9 on CALC.GRM to the prompt:           %s\n' "$(stat -c %s "$work/f9")"
printf '  the key that ends the wait, to the refreshed screen: %s\n' "$(stat -c %s "$work/back")"

echo "== F9 on the 60 KB grammar, to \"Done.\" (ms, median of $runs)"
for ((i = 0; i < runs; i++)); do
  # Keys sent back to back (-k 0): the time from F9 sent to "Done." on the screen.
  "$vtdrive" -k 0 'wait:F9 Generate' 'settle:200' 'key:F9' 'wait:Click Mouse' 'text: ' \
    'gone:Generating' 'key:M-x' 'exit:0' -- "$bramol" BIG.GRM 2> "$work/steps" >/dev/null
  echo "$(step_ms 3) $(step_ms 4)" | awk '{print $1 + $2}'
done | median | xargs printf '  BIG.GRM   %s ms\n'
