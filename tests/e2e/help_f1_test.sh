#!/usr/bin/env bash
# Help in a real terminal, on helpdemo and its own help file: F1 on a highlighted menu entry opens its topic, a cross-reference is
# followed and Alt+F1 goes back, Esc closes the help window, Alt+X quits.
#
#   help_f1_test.sh PATH-TO-helpdemo
# Exit 0 passed, 1 failed, 77 skipped (no tmux).

DEMO=${1:?usage: help_f1_test.sh PATH-TO-helpdemo}
# shellcheck source=e2e-lib.sh
. "$(cd "$(dirname "$0")" && pwd)/e2e-lib.sh" helpf1

# Started from an empty directory: the help file is found beside the program.
cd "$WORK" || exit 1
drv_start "$N" 80 25 "$DEMO" || fail "tmux could not start"
see "Demo"

# Demo menu, Second highlighted, F1: the topic of Second.
drv_keys "$N" M-d
see "Third"
drv_keys "$N" Down
drv_keys "$N" F1
see "Second explains"

# A cross-reference followed with Tab and Enter, and Alt+F1 back to the first topic.
drv_keys "$N" Tab Enter
see "First is the topic"
gone "Second explains"
drv_keys "$N" M-F1
see "Second explains"

# Esc closes the help window; Alt+X quits.
drv_keys "$N" Escape
gone "Second explains"
drv_keys "$N" M-x
for _ in $(seq 1 250); do
  case $(drv_status "$N") in exited*) break ;; esac
  sleep 0.02
done
[ "$(drv_status "$N")" = "exited 0" ] || fail "the demo did not quit: $(drv_status "$N")"
echo "help F1 end-to-end: passed"
