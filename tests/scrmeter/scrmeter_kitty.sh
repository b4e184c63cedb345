#!/usr/bin/env bash
# scrmeter inside kitty: the window's text and colours are read back with
# `kitty @ get-text`. kitty runs on a private X server (Xvfb) with remote
# control allowed; keys are typed with `kitty @ send-text` and the window is
# read with `kitty @ get-text`. Skipped (77) without kitty or Xvfb.
set -u
scrmeter=$1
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
# Keys are taken in order, and kitty shows no blinking, so nothing tells
# that the "*" was taken: Esc follows at once.
type_text 'w*'
type_text '\x1b'
wait_window '^MAIN=0$'
{ printf '161'; sed -n 6,29p "$tmpdir/shown"; } >"$tmpdir/want"
cmp -s "$tmpdir/want" "$tmpdir/out" || {
  diff "$tmpdir/want" "$tmpdir/out" | head
  fail "the copy differs from the window's text"
}
echo "PASS"
