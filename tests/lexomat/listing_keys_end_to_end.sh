#!/bin/sh
# The listing's own keys in a real terminal (a private tmux server): the
# line under the help bar names / and F; / asks for a word on the bottom
# rows and turns to the page whose first row holds it, highlighted, or the
# word after it, or the last page when every word comes before it; Esc
# leaves the page; F shows the most frequent words first, keeping the entry
# at the top left in the page's first row, and F again the alphabetical
# order; Esc ends with the terminal restored.
# Usage: listing_keys_end_to_end.sh LEXOMAT-BINARY
set -u
bin=$1
. "$(dirname "$0")/../support/tmux_harness.sh"
. "$(dirname "$0")/lexomat_terminal_steps.sh"
harness_init lexomat-listing-keys
pane=lex

# "the" 50 times, and w000..w179, wNNN seen NNN % 5 + 1 times: 181 words,
# 60 complete rows and w179 alone in the remainder row.
awk 'BEGIN {
  for (i = 0; i < 50; i++) printf "the ";
  print "";
  for (i = 0; i < 180; i++) {
    for (k = 0; k <= i % 5; k++) printf "w%03d ", i;
    print "";
  }
}' >"$tmpdir/doc.txt"

# A listing row as the screen shows it: three entries of frequency and word.
listing_row() { printf '  %4d  %-19s%4d  %-20s%4d  %s' "$@"; }
# / and WORD at the question; Enter, or the key given.
find_word() {
  t send-keys -t lex /
  wait_for_text "Find word:"
  t send-keys -t lex -l "$1"
  t send-keys -t lex "${2:-Enter}"
}

start_session -s lex -x 100 -y 30 \
  "env TERM=tmux-256color LANG=C.UTF-8 \"$bin\" \"$tmpdir/doc.txt\"; echo \$? > \"$tmpdir/status\"; exec sleep 300"

through_dialogue
wait_for_text "NUMBER OF DIFFERENT WORDS"
expect_row 8 "                       NUMBER OF DIFFERENT WORDS:  181"
t send-keys -t lex Space
wait_for_text "Use PgDn"
expect_row 1 "$(listing_row 50 the 1 w000 2 w001)"
expect_row 23 "  ◄ Use PgDn, PgUp, Ctrl-PgDn, Ctrl-PgUp to scroll; T for totals; Esc to end ►"
expect_row 24 "   Alphabetical order.  / to find a word; F for frequency order"

# / asks on the bottom rows; the typed word shows after the question.
t send-keys -t lex /
wait_for_text "Find word:"
t send-keys -t lex -l w100
expect_row 24 "   Find word: w100"
expect_row 25 "   Enter to find it, Esc to go back"
t send-keys -t lex Enter
# w100 is the 102nd word: the page begins with its row (w098 w099 w100).
expect_row 1 "$(listing_row 4 w098 5 w099 1 w100)"
expect_row 24 "   Alphabetical order.  / to find a word; F for frequency order"
expect_row 25 ""
# Highlighted: the entry alone on a blue background.
capture -e
sed -n 1p "$tmpdir/screen" | grep -Eq "44m( |$(printf '\033')\[[0-9;]*m)*1  w100" ||
  fail "w100 is not highlighted"
sed -n 1p "$tmpdir/screen" | grep -Eq "44m( |$(printf '\033')\[[0-9;]*m)*4  w098" &&
  fail "w098 is highlighted too"

# A word that is not there: the first word after it (w1005 -> w101).
find_word w1005
expect_row 1 "$(listing_row 2 w101 3 w102 4 w103)"

# Past the last word: the last page as End shows it (rows 58-60), w179 in
# its remainder row.
find_word zzz
expect_row 1 "$(listing_row 1 w170 2 w171 3 w172)"
expect_row 4 "     5  w179"

# Esc leaves the page as it was.
find_word w0 Escape
expect_row 24 "   Alphabetical order.  / to find a word; F for frequency order"
expect_row 1 "$(listing_row 1 w170 2 w171 3 w172)"

# F: w170 (seen once, as every fifth word is), at the top left, stays in
# view in the frequency order, in its page's first row: the 180th word, on
# the last row.
t send-keys -t lex F
expect_row 24 "   Frequency order.  / to find a word; F for alphabetical order"
expect_row 23 "  ◄ Use PgDn, PgUp, Ctrl-PgDn, Ctrl-PgUp to scroll; T for totals; Esc to end ►"
expect_row 1 "$(listing_row 1 w160 1 w165 1 w170)"
expect_row 2 "     1  w175"
t send-keys -t lex Home
expect_row 1 "$(listing_row 50 the 5 w004 5 w009)"
# / works in this order too: w007, the second word seen three times, is the
# 75th, after the 36 seen five times and the 36 seen four times.
find_word w007
expect_row 1 "$(listing_row 4 w178 3 w002 3 w007)"
# F again: the alphabetical order from w178's row.
t send-keys -t lex F
expect_row 24 "   Alphabetical order.  / to find a word; F for frequency order"
expect_row 1 "$(listing_row 2 w176 3 w177 4 w178)"

t send-keys -t lex Escape
wait_until "lexomat did not end after Esc" test -s "$tmpdir/status"
[ "$(cat "$tmpdir/status")" = 0 ] || fail "lexomat ended with status $(cat "$tmpdir/status")"
mode=$(t display-message -p -t lex '#{cursor_flag} #{alternate_on}')
[ "$mode" = "1 0" ] || fail "terminal not restored (cursor, alternate screen: $mode)"
echo "ok"
