#!/usr/bin/env bash
# scrmeter inside kitty: the window's text and colours are read back with
# `kitty @ get-text`. kitty runs on a private X server (Xvfb) with remote
# control allowed; keys are typed with `kitty @ send-text` and the window is
# read with `kitty @ get-text`. Checks the text left alone at start, row 23
# given back after a skip, the copy (the list on a line of its own, the
# marks after their letters), and --full over the whole window. Skipped (77)
# without kitty or Xvfb.
set -u
scrmeter=$1
cells=$2  # the ruler's 25 rows of a capture as characters and attribute bytes
command -v kitty >/dev/null 2>&1 || { echo "kitty is not installed: skipped"; exit 77; }
command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb is not installed: skipped"; exit 77; }

tmpdir=$(mktemp -d) || exit 1
xvfb_pid=
kitty_pid=
cleanup() {
  [ -n "$kitty_pid" ] && kill "$kitty_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$tmpdir"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

fail() {
  echo "FAIL: $*"
  echo "--- window:"
  cat "$tmpdir/window" 2>/dev/null
  exit 1
}
k() { kitty @ --to "unix:$tmpdir/kitty.sock" "$@"; }
# The window's text into $tmpdir/window, trailing blanks cut.
window() { k get-text 2>/dev/null | sed 's/ *$//' >"$tmpdir/window"; }
wait_window() {
  local until=$(($(date +%s) + 30))
  while :; do
    window && grep -Eq -- "$1" "$tmpdir/window" && return 0
    [ "$(date +%s)" -ge "$until" ] && fail "the window never showed /$1/"
    sleep 0.1
  done
}
type_text() { k send-text -- "$1"; }
status_is() { wait_window "Count:$1 offset $2 \\($3\\)\$"; }
# Waits until CMD succeeds while process PID runs. A program that ends
# first cannot run here, and the test is skipped with its log; one that
# runs on without getting there in 30 seconds fails it.
wait_started() {  # name, pid, log, cmd...
  local name=$1 pid=$2 log=$3 until=$(($(date +%s) + 30))
  shift 3
  until "$@"; do
    kill -0 "$pid" 2>/dev/null || { echo "$name did not start here: skipped"; cat "$log"; exit 77; }
    [ "$(date +%s)" -ge "$until" ] && fail "$name runs but was not ready in 30 seconds"
    sleep 0.05
  done
}

# A private X server on the first free display.
exec 3>"$tmpdir/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$tmpdir/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
wait_started Xvfb "$xvfb_pid" "$tmpdir/xvfb.log" test -s "$tmpdir/display"
export DISPLAY=":$(cat "$tmpdir/display")"

printf '#!/bin/sh\nexec bash --norc --noprofile\n' >"$tmpdir/shell"
chmod +x "$tmpdir/shell"
env -i PATH="$PATH" HOME="$tmpdir" DISPLAY="$DISPLAY" LANG=C.UTF-8 PS1='$ ' HISTFILE=/dev/null \
  LIBGL_ALWAYS_SOFTWARE=1 \
  kitty --config NONE -o allow_remote_control=yes -o remember_window_size=no \
  -o initial_window_width=100c -o initial_window_height=30c -o enable_audio_bell=no \
  --listen-on "unix:$tmpdir/kitty.sock" "$tmpdir/shell" >"$tmpdir/kitty.log" 2>&1 &
kitty_pid=$!
wait_started kitty "$kitty_pid" "$tmpdir/kitty.log" test -S "$tmpdir/kitty.sock"
wait_window '^\$$'

cp "$(dirname "$0")/earlier_output.sh" "$tmpdir/show.sh"
type_text "bash $tmpdir/show.sh $tmpdir; $scrmeter $tmpdir/out; echo MAIN=\$?\r"
wait_window '^YELLOW ON BLUE'
k get-text --ansi >"$tmpdir/shown.e"
cp "$tmpdir/window" "$tmpdir/shown"
touch "$tmpdir/go"
status_is '-OFF-' 0 ' 0, 0'
# Nothing above the key line was redrawn: the same text and colours.
k get-text --ansi >"$tmpdir/started.e"
cmp -s <(head -29 "$tmpdir/shown.e") <(head -29 "$tmpdir/started.e") ||
  fail "the text on the screen changed at start"
type_text 'c\x1b[B\x1b[B\x1b[C'
status_is '  161' 0 ' 2, 1'
# A skip of 0 borrows row 23 and gives it back cell for cell: colours,
# wide characters and the combining mark over "cafe"'s e.
type_text '+'
wait_window '^Skip \+$'
type_text '0\r'
# Compared as cells: the ruler draws the colours it read in SGR codes of its
# own.
"$cells" <"$tmpdir/shown.e" | head -48 >"$tmpdir/shown.cells"
rows_as_shown() {
  k get-text --ansi >"$tmpdir/after-skip.e" &&
    cmp -s "$tmpdir/shown.cells" <("$cells" <"$tmpdir/after-skip.e" | head -48)
}
until=$(($(date +%s) + 30))
until rows_as_shown; do
  [ "$(date +%s)" -ge "$until" ] && {
    diff "$tmpdir/shown.cells" <("$cells" <"$tmpdir/after-skip.e" | head -48)
    fail "row 23 was not given back exactly"
  }
  sleep 0.1
done
# Keys are taken in order, and kitty shows no blinking, so nothing tells
# that the "*" was taken: Esc follows at once.
type_text 'w*'
type_text '\x1b'
wait_window '^MAIN=0$'
# The list on its own line, then the work area's 24 rows, the mark after
# its letter.
{ printf '161\n'; sed -n 6,29p "$tmpdir/shown"; } >"$tmpdir/want"
grep -q "plain cafe$(printf '\xcc\x81') green$" "$tmpdir/want" || fail "kitty did not show the mark"
cmp -s "$tmpdir/want" "$tmpdir/out" || {
  diff "$tmpdir/want" "$tmpdir/out" | head
  fail "the copy differs from the window's text"
}

# ---- The whole window (--full): a negative count, rows that are numbers ----
# -2899 and the row 13 stay apart: the list ends with a line end.
type_text "clear; seq 12 41; $scrmeter --full $tmpdir/full; echo FULL=\$?\r"
# The position field is a column wider: a column beyond 99 needs three.
status_is '-OFF-' 0 ' 0,  0'
type_text '\x1b[6~c\x1b[5~w*'
status_is '-2899' 0 ' 0,  0'
type_text '\x1b'
wait_window '^FULL=0$'
{ printf -- '-2899\n'; seq 13 41; } >"$tmpdir/want"
cmp -s "$tmpdir/want" "$tmpdir/full" || fail "list and copy with --full: $(head -3 "$tmpdir/full" | cat -A)"
echo "PASS"
