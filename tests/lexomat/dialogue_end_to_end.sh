#!/bin/sh
# lexomat in a real terminal: a private tmux server runs the program and
# keys are sent to it. "(" is chosen at BEGINNING, "-" on EITHER SIDE, the
# digits are left out, and the listing of a small document shows the effect.
# A second, short session on a terminal without colours checks that chosen
# characters and the cursor are still told apart there.
# Usage: dialogue_end_to_end.sh LEXOMAT-BINARY
set -u
bin=$1
command -v tmux >/dev/null 2>&1 || { echo "tmux not found: skipped"; exit 77; }

dir=$(mktemp -d) || exit 1
server="lexdialog-$$"
socket=
finish() {
  tmux -L "$server" kill-server >/dev/null 2>&1
  # The server leaves its socket behind.
  [ -n "$socket" ] && rm -f "$socket"
  rm -rf "$dir"
}
trap finish EXIT
trap 'exit 1' INT TERM HUP

t() { tmux -L "$server" "$@"; }

fail() {
  echo "FAIL: $*"
  echo "--- screen ---"
  t capture-pane -p -t lex 2>/dev/null
  exit 1
}

capture() { t capture-pane -p -t lex > "$dir/screen" 2>/dev/null || : > "$dir/screen"; }

esc=$(printf '\033')
# Polls until row 12 (the chooser's characters), captured with its
# attributes, matches the extended regular expression.
wait_for_row12() {
  deadline=$(( $(date +%s) + 30 ))
  while :; do
    t capture-pane -e -p -t lex 2>/dev/null | sed -n 12p > "$dir/row12"
    grep -qE -- "$1" "$dir/row12" && return 0
    [ "$(date +%s)" -ge "$deadline" ] && fail "row 12 never matched $2"
    sleep 0.1
  done
}
# An attribute change that sets parameter N, then the character.
sgr_then() { printf '%s\\[([0-9]+;)*%s(;[0-9]+)*m%s' "$esc" "$1" "$2"; }
blink=5
reverse=7

# Polls until the screen shows the text, with a generous deadline.
wait_for() {
  deadline=$(( $(date +%s) + 30 ))
  while :; do
    capture
    grep -qF -- "$1" "$dir/screen" && return 0
    [ "$(date +%s)" -ge "$deadline" ] && fail "\"$1\" never appeared"
    sleep 0.1
  done
}

# The words of the listing: each entry on a row is a frequency and a word.
listed_words() {
  grep -v 'Use PgDn' "$dir/screen" |
    awk '{ for (i = 2; i <= NF; i += 2) print $i }' | LC_ALL=C sort | tr '\n' ' '
}

printf '(aside) -dash- 123 abc42 (open close) end( x-\r\n' > "$dir/doc.txt"

# The shell around the program keeps its exit status (128+n for a signal).
t -f /dev/null new-session -d -s lex -x 100 -y 30 \
  "env TERM=tmux-256color LANG=C.UTF-8 \"$bin\"; echo \$? > \"$dir/status\"" \
  || fail "tmux would not start"
socket=$(t display-message -p '#{socket_path}')

wait_for "to bypass introduction"
t send-keys -t lex Escape
wait_for "SPECIAL CHARACTERS"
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
wait_for "Should numbers (digits) be included in analysis (y/n)?"
t send-keys -t lex n
wait_for "NAME OF FILE TO BE PROCESSED"
t send-keys -t lex -l "$dir/doc.txt"
t send-keys -t lex Enter
wait_for "NUMBER OF DIFFERENT WORDS"
t send-keys -t lex Space
wait_for "Use PgDn"

words=$(listed_words)
want="(aside (open -dash- abc close end x- "
[ "$words" = "$want" ] || fail "listed words: '$words', want '$want'"

t send-keys -t lex Escape
deadline=$(( $(date +%s) + 30 ))
while [ ! -s "$dir/status" ]; do
  [ "$(date +%s)" -ge "$deadline" ] && fail "lexomat did not end after Esc"
  sleep 0.1
done
status=$(cat "$dir/status")
[ "$status" = 0 ] || fail "lexomat ended with status $status"

# Without colours: the cursor shows in reverse video, a chosen character
# blinks.
t -f /dev/null new-session -d -s lex -x 100 -y 30 \
  "exec env TERM=vt100 LANG=C.UTF-8 \"$bin\"" || fail "tmux would not start"
wait_for "to bypass introduction"
t send-keys -t lex Escape
wait_for "SPECIAL CHARACTERS"
t send-keys -t lex Right Right Right Right Enter Enter Right
wait_for_row12 "$(sgr_then $reverse '"').*$(sgr_then $blink '\(')" \
  "a reverse \" and a blinking ( without colours"
echo "ok"
