#!/usr/bin/env bash
# replay.sh TARGET INPUT...: a fuzz target replays its inputs with a temporary folder of its own
# (TMPDIR), which must be as empty after the run as before: a target that writes files (the
# editor's, the help file reader's) removes them.
tmp=$(mktemp -d) || exit 2
trap 'rm -rf "$tmp"' EXIT
TMPDIR=$tmp "$@" || exit 1
left=$(ls -A "$tmp")
if [ -n "$left" ]; then
  echo "left in the temporary folder: $left"
  exit 1
fi
