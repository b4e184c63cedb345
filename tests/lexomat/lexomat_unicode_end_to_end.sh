#!/bin/sh
# lexomat --unicode FILE in a real terminal (a private tmux server): the
# document named on the command line is read after the digits question with
# no file-name prompt, and the listing shows its UTF-8 words in their
# display widths: accented Latin, Greek, a wide CJK word, a Devanagari word
# whose vowel signs take columns of their own, one whose vowel sign below and
# virama are drawn over their letters (nonspacing marks, in the letters'
# cells), a curly apostrophe counted as the straight one.
# Usage: lexomat_unicode_end_to_end.sh LEXOMAT-BINARY
set -u
bin=$1
. "$(dirname "$0")/../support/tmux_harness.sh"
. "$(dirname "$0")/lexomat_terminal_steps.sh"
harness_init lexomat-unicode-e2e


printf 'x caf\303\251 \303\211cole \346\235\261\344\272\254 \316\221\316\270\316\256\316\275\316\261 don\342\200\231t don'"'"'t \317\211\317\201\316\261\316\257\316\277 \340\244\225\340\244\277\340\244\244\340\244\276\340\244\254 \340\244\225\340\245\201\340\244\244\340\245\215\340\244\244\340\244\276\n' >"$tmpdir/letter.txt"

start_session -s lex -x 100 -y 30 \
  "env TERM=tmux-256color LANG=C.UTF-8 \"$bin\" --unicode \"$tmpdir/letter.txt\"; echo \$? > \"$tmpdir/status\"; exec sleep 300"

through_dialogue
wait_for_text "NUMBER OF DIFFERENT WORDS"
screen_holds "NAME OF FILE" && fail "the file-name prompt was shown"
expect_row 5 "                   TOTAL NUMBER OF WORDS IN DOCUMENT:  10"
expect_row 8 "                       NUMBER OF DIFFERENT WORDS:  9"

t send-keys -t lex Space
wait_for_text "Use PgDn"
expect_row 1 "     1  café                  2  don't                  1  x"
expect_row 2 "     1  École                 1  Αθήνα                  1  ωραίο"
# किताब takes five columns, कुत्ता four (its marks none): each next entry
# stands where the terminal shows it, and the marks are on the screen.
expect_row 3 "     1  किताब                 1  कुत्ता                   1  東京"
t send-keys -t lex End
t send-keys -t lex Escape
wait_until "lexomat did not end after Esc" test -s "$tmpdir/status"
[ "$(cat "$tmpdir/status")" = 0 ] || fail "lexomat ended with status $(cat "$tmpdir/status")"
capture
expect_row 3 "     1  किताब                 1  कुत्ता                   1  東京"
echo "ok"
