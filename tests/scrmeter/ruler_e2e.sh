# Steps the end-to-end tests of scrmeter in tmux share; sourced after
# tests/support/tmux_harness.sh and harness_init.
#
#   start_shell COLS ROWS     a pane of that size with a plain bash in it
#   run_case NAME COMMAND     COMMAND on a cleared screen; shows "NAME=status"
#   ended_with NAME STATUS    waits for case NAME and checks its status
#   status_is COUNT OFFSET POSITION   waits for the key line's right part
#   show_then_run ERE LINE    runs "bash $tmpdir/show.sh $tmpdir; LINE", waits
#                             until ERE is on the screen, keeps it (as shown
#                             and shown.e) and lets show.sh end
#   expect_unchanged ROWS     the first ROWS rows are still as shown, colours
#                             and all (kept as started and started.e)

start_shell() {
  start_session -x "$1" -y "$2" \
    "env -i PATH='$PATH' HOME='$tmpdir' HISTFILE=/dev/null LANG=C.UTF-8 TERM=xterm-256color TMUX=\"\$TMUX\" TMUX_PANE=\"\$TMUX_PANE\" PS1='$ ' bash --norc --noprofile"
  t set-option -g status off
  wait_for '^\$ ?$'
}

run_case() { run "clear; $2; echo $1=\$?"; }

ended_with() {
  wait_for "^$1="
  grep -q "^$1=$2\$" "$tmpdir/screen" || fail "$1: $(grep "^$1=" "$tmpdir/screen")"
}

status_is() { wait_for "Count:$1 offset $2 \\($3\\)\$"; }

# show.sh ends only when $tmpdir/go exists, so that tmux has taken in all
# of its output before the ruler reads the pane.
show_then_run() {
  run "bash $tmpdir/show.sh $tmpdir; $2"
  wait_for "$1"
  t capture-pane -p -e >"$tmpdir/shown.e"
  t capture-pane -p >"$tmpdir/shown"
  touch "$tmpdir/go"
}

expect_unchanged() {
  t capture-pane -p -e >"$tmpdir/started.e"
  cmp -s <(head -"$1" "$tmpdir/shown.e") <(head -"$1" "$tmpdir/started.e") ||
    fail "the text on the screen changed at start"
  t capture-pane -p >"$tmpdir/started"
}
