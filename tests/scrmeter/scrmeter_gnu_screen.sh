#!/usr/bin/env bash
# scrmeter inside GNU screen: the window's text is read back through
# screen's hardcopy. Keys are typed into the window with `screen -X stuff`
# and what the window shows is read with `screen -X hardcopy`. A detached
# session's window is 80x24, too small for the ruler, so the session runs
# attached in a 100x30 pane of a private tmux server, without TMUX in its
# environment, so that scrmeter cannot ask tmux instead.
set -u
scrmeter=$1
. "$(dirname "$0")/../support/tmux_harness.sh"
harness_init scrmeter-screen
command -v screen >/dev/null 2>&1 || { echo "GNU screen is not installed: skipped"; exit 77; }

export SCREENDIR=$tmpdir/sockets
mkdir -m 700 "$SCREENDIR"
session=scrmeter-e2e-$$
s() { screen -S "$session" "$@"; }
# A screen session outlives the pane it was attached in: it is ended here,
# whichever way the test ends.
end_session() { s -X quit >/dev/null 2>&1; }
harness_on_exit end_session
rows=30
# The window's text into $tmpdir/window, trailing blanks cut. screen writes
# the hardcopy from its own process, a line for each of the window's rows:
# one not yet whole fails, and the wait asks for another.
window() {
  rm -f "$tmpdir/hardcopy"
  s -X hardcopy "$tmpdir/hardcopy" >/dev/null 2>&1
  [ -f "$tmpdir/hardcopy" ] && [ "$(wc -l <"$tmpdir/hardcopy")" -eq "$rows" ] &&
    sed 's/ *$//' "$tmpdir/hardcopy" >"$tmpdir/window"
}
window_matches() { window && grep -Eq -- "$1" "$tmpdir/window"; }
wait_window() { wait_until "the window never showed /$1/" window_matches "$1"; }
stuff() { s -X stuff "$1"; }
status_is() { wait_window "Count:$1 offset $2 \\($3\\)\$"; }
# The copy's mark, a blinking "*" on the key line, as the pane shows it
# (the hardcopy has no attributes).
esc=$(printf '\033')
save_marked() {
  t capture-pane -p -e | grep -Eq "$esc\\[5m($esc\\[[0-9;]*m)*\\*($esc\\[[0-9;]*m)*Sv"
}
copy_asked() { wait_until "the copy's mark never showed" save_marked; }

printf '#!/bin/sh\nexec bash --norc --noprofile\n' >"$tmpdir/shell"
chmod +x "$tmpdir/shell"
printf 'startup_message off\ndefutf8 on\nhardstatus off\nshell %s\n' "$tmpdir/shell" >"$tmpdir/screenrc"
start_session -x 100 -y "$rows" \
  "env -i PATH='$PATH' HOME='$tmpdir' HISTFILE=/dev/null LANG=C.UTF-8 TERM=xterm-256color SCREENDIR='$SCREENDIR' PS1='$ ' screen -c '$tmpdir/screenrc' -S '$session'"
t set-option -g status off
wait_until "screen did not start" s -X select 0
wait_window '^\$ ?$'

cp "$(dirname "$0")/earlier_output.sh" "$tmpdir/show.sh"
# The ruler starts only once screen has taken in the whole output, as it
# would have long since when a person starts it.
stuff "bash $tmpdir/show.sh $tmpdir; $scrmeter $tmpdir/out; echo MAIN=\$?
"
wait_window '^YELLOW ON BLUE'
touch "$tmpdir/go"
status_is '-OFF-' 0 ' 0, 0'
t capture-pane -p -e >"$tmpdir/started.e"
# What the window shows, in UTF-8 (screen's hardcopy keeps only the low
# byte of each character).
t capture-pane -p | sed 's/ *$//' >"$tmpdir/started"
acute=$(printf '\xcc\x81')  # the combining mark over "cafe"'s e
grep -q "^YELLOW ON BLUE 漢字 plain cafe$acute green\$" "$tmpdir/started" ||
  fail "the earlier text is gone"
# What a hardcopy can say of the text: each cell of a character beyond
# ASCII is U+FFFD, as is a letter with a combining mark, in its own column.
as_hardcopy() { sed "s/漢字/����/; s/cafe$acute/caf�/"; }
# Nothing was redrawn: the colours shown are the shell's own.
grep -q "$(printf '\033')\\[1;33;44mYELLOW ON BLUE" "$tmpdir/started.e" ||
  grep -q "$(printf '\033')\\[1m$(printf '\033')\\[33m$(printf '\033')\\[44mYELLOW ON BLUE" "$tmpdir/started.e" ||
  fail "the colours were redrawn: $(grep YELLOW "$tmpdir/started.e" | cat -v)"

stuff c
status_is '    0' 0 ' 0, 0'
stuff "$(printf '\033[B\033[B\033[C')"
status_is '  161' 0 ' 2, 1'
# A skip of 0 borrows row 23 and gives it back: with the cell of the
# marked letter in its column, so that the text after it stays in place.
stuff +
wait_window '^Skip \+$'
stuff "0$(printf '\r')"
row23=$(sed -n 29p "$tmpdir/started" | as_hardcopy)
row23_back() { [ "$(t capture-pane -p | sed 's/ *$//' | sed -n 29p)" = "$row23" ]; }
wait_until "row 23 never came back as: $row23" row23_back
stuff w
stuff '*'
copy_asked
stuff "$(printf '\033')"
wait_window '^MAIN=0$'
# The list on its own line, then the work area's 24 rows as the window
# showed them, as far as the hardcopy can name them.
{ printf '161\n'; sed -n 6,29p "$tmpdir/started" | as_hardcopy; } >"$tmpdir/want"
cmp -s "$tmpdir/want" "$tmpdir/out" || {
  diff "$tmpdir/want" "$tmpdir/out" | tail -5
  cat -A "$tmpdir/out" | head -3
  fail "the copy differs from the window's text"
}
# ---- Started the instant the output was printed ----
# "$tmpdir/go" is there now, so the ruler starts right behind a flood of
# output, which screen may not have taken in yet: the ruler waits for it.
stuff "seq 200000; bash $tmpdir/show.sh $tmpdir; $scrmeter $tmpdir/out2; echo FAST=\$?
"
status_is '-OFF-' 0 ' 0, 0'
stuff '*'
copy_asked
stuff "$(printf '\033')"
wait_window '^FAST=0$'
sed -n 6,29p "$tmpdir/started" | as_hardcopy >"$tmpdir/want"
cmp -s "$tmpdir/want" "$tmpdir/out2" || {
  diff "$tmpdir/want" "$tmpdir/out2" | tail -5
  fail "the copy right after the output differs from the window's text"
}

# The private hardcopy was removed at once.
ls -d "${TMPDIR:-/tmp}"/scrmeter-* 2>/dev/null | while read -r d; do
  [ "$(stat -c %U "$d")" = "$(id -un)" ] && [ -e "$d/hardcopy" ] && fail "left behind: $d"
done
echo "PASS"
