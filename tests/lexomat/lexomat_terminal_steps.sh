# Steps the end-to-end tests of lexomat share, sourced after the tmux
# harness: reading rows of the last capture, and the way through the
# introduction, the chooser and the digits question (Esc, Esc, "y") in the
# pane "lex".

# Row N of the last capture, trailing blanks removed.
row() { sed -n "$1p" "$tmpdir/screen" | sed 's/ *$//'; }
row_is() { capture && [ "$(row "$1")" = "$2" ]; }
# Waits until row N of the screen reads TEXT: when the text a test waited
# for shows, the terminal may not yet have taken in the rest of the frame.
expect_row() { wait_until "row $1 never read '$2'" row_is "$1" "$2"; }

through_dialogue() {
  wait_for_text "to bypass introduction"
  t send-keys -t lex Escape
  wait_for_text "SPECIAL CHARACTERS"
  t send-keys -t lex Escape
  wait_for_text "(y/n)?"
  t send-keys -t lex y
}
