#!/bin/sh
# lexomat in a real terminal: a private tmux server runs the program and
# keys are sent to it. "(" is chosen at BEGINNING, "-" on EITHER SIDE, the
# digits are left out, and the listing of a small document shows the effect.
# A second, short session on a terminal without colours checks that chosen
# characters and the cursor are still told apart there.
# Usage: dialogue_end_to_end.sh LEXOMAT-BINARY
set -u
bin=$1
. "$(dirname "$0")/../support/tmux_harness.sh"
harness_init lexomat-dialogue
pane=lex

esc=$(printf '\033')
# Polls until row 12 (the chooser's characters), captured with its
# attributes, matches the extended regular expression.
row12_matches() {
  capture -e
  sed -n 12p "$tmpdir/screen" | grep -qE -- "$1"
}
wait_for_row12() { wait_until "row 12 never matched $2" row12_matches "$1"; }
# An attribute change that sets parameter N, then the character.
sgr_then() { printf '%s\\[([0-9]+;)*%s(;[0-9]+)*m%s' "$esc" "$1" "$2"; }
blink=5
reverse=7

# The words of the listing: each entry on a row is a frequency and a word.
listed_words() {
  grep -v -e 'Use PgDn' -e 'to find a word' "$tmpdir/screen" |
    awk '{ for (i = 2; i <= NF; i += 2) print $i }' | LC_ALL=C sort | tr '\n' ' '
}

printf '(aside) -dash- 123 abc42 (open close) end( x-\r\n' > "$tmpdir/doc.txt"

# The shell around the program keeps its exit status (128+n for a signal).
start_session -s lex -x 100 -y 30 \
  "env TERM=tmux-256color LANG=C.UTF-8 \"$bin\"; echo \$? > \"$tmpdir/status\""

wait_for_text "to bypass introduction"
t send-keys -t lex Escape
wait_for_text "SPECIAL CHARACTERS"
# Keys are taken in order; only a lone Esc needs the screen to answer
# before the next key, or the two would read as one Alt key.
# "(" is the fifth character: four steps right, then BEGINNING.
t send-keys -t lex Right Right Right Right Enter Enter
# "-" is five further on; EITHER SIDE is two entries right of BEGINNING.
t send-keys -t lex Right Right Right Right Right Right Right Right Right Enter
t send-keys -t lex Right Right Enter
# Both chosen characters blink.
wait_for_row12 "$(sgr_then $blink '\(').*$(sgr_then $blink -)" "blinking ( and -"
t send-keys -t lex Escape
wait_for_text "Should numbers (digits) be included in analysis (y/n)?"
t send-keys -t lex n
wait_for_text "NAME OF FILE TO BE PROCESSED"
t send-keys -t lex -l "$tmpdir/doc.txt"
t send-keys -t lex Enter
wait_for_text "NUMBER OF DIFFERENT WORDS"
t send-keys -t lex Space
wait_for_text "Use PgDn"

words=$(listed_words)
want="(aside (open -dash- abc close end x- "
[ "$words" = "$want" ] || fail "listed words: '$words', want '$want'"

t send-keys -t lex Escape
wait_until "lexomat did not end after Esc" test -s "$tmpdir/status"
status=$(cat "$tmpdir/status")
[ "$status" = 0 ] || fail "lexomat ended with status $status"

# Without colours: the cursor shows in reverse video, a chosen character
# blinks.
start_session -s lex -x 100 -y 30 \
  "exec env TERM=vt100 LANG=C.UTF-8 \"$bin\""
wait_for_text "to bypass introduction"
t send-keys -t lex Escape
wait_for_text "SPECIAL CHARACTERS"
t send-keys -t lex Right Right Right Right Enter Enter Right
wait_for_row12 "$(sgr_then $reverse '"').*$(sgr_then $blink '\(')" \
  "a reverse \" and a blinking ( without colours"
echo "ok"
