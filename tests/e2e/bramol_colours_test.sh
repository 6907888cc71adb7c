#!/usr/bin/env bash
# The colours of a grammar window in a real terminal: a comment and a key word come with other
# colour escapes (tmux capture-pane -e), and a Pascal file shows both in the same colour. The
# checks while typing: after a pause the count shows in the frame, the message of the symbol
# under the cursor in the status line, and the next key takes them away.
#
#   bramol_colours_test.sh PATH-TO-bramol
# Exit 0 passed, 1 failed, 77 skipped (no tmux).

BRAMOL=${1:?usage: bramol_colours_test.sh PATH-TO-bramol}
export LC_ALL=C.UTF-8
# shellcheck source=e2e-lib.sh
. "$(cd "$(dirname "$0")" && pwd)/e2e-lib.sh" bramol-colours

# The colour escapes that stand right before TEXT on the screen (the run of SGR sequences that
# begins the stretch of one colour holding it).
escapes_before() {
  drv_capture "$N" -e | grep -F -- "$1" | head -1 |
    grep -o $'\e\\[[0-9;]*m[^\e]*' | grep -F -- "$1" | head -1 | grep -o $'^\e\\[[0-9;]*m' | od -c |
    tr -s ' ' | tr -d '\n'
}

cd "$WORK" || exit 1
printf '@ a note @\nr = KEYWORD .\n' > C.GRM
printf '@ a note @\nr = KEYWORD .\n' > P.PAS
printf 's = A .\nt = B .\n' > W.GRM

drv_start "$N" 80 25 "$BRAMOL" C.GRM || fail "tmux could not start"
see "F9 Generate"
see "KEYWORD"
comment=$(escapes_before "@ a note")
keyword=$(escapes_before "KEYWORD")
[ -n "$comment" ] || fail "no colour escape before the comment"
[ -n "$keyword" ] || fail "no colour escape before the key word"
[ "$comment" != "$keyword" ] || fail "the comment and the key word have the same colour: $comment"
echo "comment: $comment; key word: $keyword"
drv_keys "$N" M-x
drv_stop "$N"

# A Pascal file: the same text in one colour, no escape between the comment and the key word.
drv_start "$N" 80 25 "$BRAMOL" P.PAS || fail "tmux could not start"
see "F9 Generate"
see "KEYWORD"
line=$(drv_capture "$N" -e | grep -F -- "r = KEYWORD ." | head -1)
case $line in
*"r = KEYWORD ."*) ;;
*) fail "the Pascal file's line is not in one colour" ;;
esac
drv_keys "$N" M-x
drv_stop "$N"

drv_start "$N" 80 25 "$BRAMOL" W.GRM || fail "tmux could not start"
see "F9 Generate"
see "1 warning"
drv_keys "$N" Down
see "Rule t is never used"
drv_type "$N" "x"
gone "1 warning"
see "1 warning" # the next pause checks again
drv_keys "$N" M-x
see "modified. Save?"
drv_keys "$N" n
echo "PASS"
