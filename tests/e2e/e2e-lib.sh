#!/usr/bin/env bash
# e2e-lib.sh - the common part of the tmux end-to-end tests in this folder. A test sources it
# with a short name for its tmux session:
#
#   . "$(cd "$(dirname "$0")" && pwd)/e2e-lib.sh" NAME
#
# It skips the test (exit 77) when tmux is missing, sources drive.sh, makes the private work
# directory WORK (also TMPDIR, so the driver's files go there; HOME and XDG_CONFIG_HOME are in
# it too), names the session N=NAME-PID,
# and stops the session and removes WORK on exit. Helpers, all on session N:
#   fail MESSAGE       print the message and the screen, exit 1
#   see TEXT           wait until TEXT is on the screen, or fail
#   gone TEXT          wait until TEXT has left the screen, or fail
#   flag NAME          a tmux pane flag (alternate_on, mouse_sgr_flag, cursor_flag ...)
#   wait_flag NAME V   wait until the pane flag has the value V, or fail
# Generous limits (15 s): the suite may run on a loaded machine; they only matter on failure.

set -u
command -v tmux >/dev/null 2>&1 || { echo "tmux is not installed: skipped"; exit 77; }

E2E_HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=drive.sh
. "$E2E_HERE/drive.sh"

WORK=$(mktemp -d)
export TMPDIR=$WORK
# The settings a program keeps between runs go to the work directory, never to the real home.
mkdir -p "$WORK/.home/.config"
export HOME=$WORK/.home XDG_CONFIG_HOME=$WORK/.home/.config
N=${1:?usage: . e2e-lib.sh NAME}-$$
cleanup() { drv_stop "$N" >/dev/null 2>&1; rm -rf "$WORK"; }
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  echo "---- screen ----"
  drv_capture "$N"
  echo "----------------"
  exit 1
}
see() { drv_wait "$N" "$1" 15 2>/dev/null || fail "not on screen: $1"; }
gone() { drv_gone "$N" "$1" 15 2>/dev/null || fail "still on screen: $1"; }
flag() { drv__t "$N" display -p -t "$N" "#{$1}"; }
wait_flag() { # NAME VALUE: a tmux pane flag reaches the value within 15 s
  local i
  for ((i = 0; i < 750; i++)); do
    [ "$(flag "$1")" = "$2" ] && return 0
    sleep 0.02
  done
  fail "pane flag $1 is $(flag "$1"), expected $2"
}
