# Steps the end-to-end tests of lexomat share, sourced after the tmux
# harness: reading rows of the last capture, and the way through the
# introduction, the chooser and the digits question (Esc, Esc, "y") in the
# pane "lex".

# Row N of the last capture, trailing blanks removed.
row() { sed -n "$1p" "$tmpdir/screen" | sed 's/ *$//'; }
expect_row() {
  got=$(row "$1")
  [ "$got" = "$2" ] || fail "row $1: '$got', want '$2'"
}

through_dialogue() {
  wait_for_text "to bypass introduction"
  t send-keys -t lex Escape
  wait_for_text "SPECIAL CHARACTERS"
  t send-keys -t lex Escape
  wait_for_text "(y/n)?"
  t send-keys -t lex y
}
