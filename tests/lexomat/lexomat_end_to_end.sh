#!/bin/sh
# lexomat in a real terminal (a private tmux server): through the dialogue
# with Esc, Esc and "y", a bad file name (and the system's reason under the
# message), then a small document from the
# prompt to the summary, the listing, the totals bar and Esc, after which
# the listing stays on the terminal with the cursor below it.
# Usage: lexomat_end_to_end.sh LEXOMAT-BINARY
set -u
bin=$1
. "$(dirname "$0")/../support/tmux_harness.sh"
. "$(dirname "$0")/lexomat_terminal_steps.sh"
harness_init lexomat-e2e
pane=lex


printf 'The cat sat.  The dog saw the cat\nwe met Smith\n' > "$tmpdir/doc.txt"

# After the program the shell waits silently, so the terminal keeps exactly
# what the program left on it (the server is killed at the end).
start_session -s lex -x 100 -y 30 \
  "env TERM=tmux-256color LANG=C.UTF-8 \"$bin\"; echo \$? > \"$tmpdir/status\"; exec sleep 300"

through_dialogue
wait_for_text "NAME OF FILE TO BE PROCESSED"

t send-keys -t lex -l "$tmpdir/missing.txt"
t send-keys -t lex Enter
wait_for_text "BAD FILE I.D."
expect_row 2 "                       BAD FILE I.D.  PLEASE TRY AGAIN."
# Black on white, the normal blue on cyan after it.
capture -e
sed -n 2p "$tmpdir/screen" | grep -q "$(printf '\033')\[30m$(printf '\033')\[47mBAD FILE" ||
  fail "the message is not black on white"
capture
expect_row 3 "No such file or directory: $tmpdir/missing.txt"
expect_row 4 "NAME OF FILE TO BE PROCESSED (INCLUDE DRIVE IF B:):"

t send-keys -t lex -l "$tmpdir/doc.txt"
t send-keys -t lex Enter
wait_for_text "NUMBER OF DIFFERENT WORDS"
expect_row 5 "                   TOTAL NUMBER OF WORDS IN DOCUMENT:  11"
expect_row 8 "                       NUMBER OF DIFFERENT WORDS:  8"
expect_row 23 "                   ◄ Press any key to see frequency listing ►"

t send-keys -t lex Space
wait_for_text "Use PgDn"
expect_row 1 "     2  cat                   1  dog                    1  met"
expect_row 2 "     1  sat                   1  saw                    1  Smith"
expect_row 3 "     3  the                   1  we"
expect_row 23 "  ◄ Use PgDn, PgUp, Ctrl-PgDn, Ctrl-PgUp to scroll; T for totals; Esc to end ►"

t send-keys -t lex T
wait_for_text "Total words:"
expect_row 23 "  ◄              Total words:  11          Unique words:  8                  ►"

t send-keys -t lex Escape
wait_until "lexomat did not end after Esc" test -s "$tmpdir/status"
status=$(cat "$tmpdir/status")
[ "$status" = 0 ] || fail "lexomat ended with status $status"
capture
expect_row 1 "     2  cat                   1  dog                    1  met"
cursor_below_listing() { [ "$(t display-message -p -t lex '#{cursor_y}')" -ge 23 ]; }
wait_until "cursor on row $(t display-message -p -t lex '#{cursor_y}'), above the listing's bar" \
  cursor_below_listing
echo "ok"
