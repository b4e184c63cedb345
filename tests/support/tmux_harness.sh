# The end-to-end tests' tmux harness: a private tmux server, polling with a
# deadline, screen captures, failure reports with the screen, and cleanup.
# Sourced, never run, by both sh (dash) and bash scripts, so it keeps to
# POSIX sh: no local, no [[ ]], no $SECONDS.
#
#   . "$(dirname "$0")/../support/tmux_harness.sh"
#   harness_init NAME      skips (77) without tmux; sets $tmpdir, the server
#   start_session ARGS...  new-session -d ARGS on the private server
#   t ARGS...              any tmux command on the private server
#   capture [OPTIONS]      the pane into $tmpdir/screen, trailing blanks cut
#   wait_for ERE           polls until a line of the screen matches ERE
#   wait_for_text TEXT     polls until the screen holds TEXT
#   wait_until WHY CMD...  polls until CMD succeeds, else fails with WHY
#   wait_file FILE ERE     polls until FILE holds text matching ERE
#   run LINE               types LINE and Enter
#   fail MESSAGE           reports MESSAGE and the screen, exits 1
#
# Settings a script may change after harness_init: $pane (the target of
# captures; empty for the server's only pane), $screen_options (extra
# capture-pane options for wait_for and wait_for_text, e.g. -J), and
# harness_on_exit FUNCTION (more cleanup, run after the server is gone).

# Seconds any one wait may take: generous, for loaded machines and
# sanitizer builds; a wait that passes returns as soon as it can.
harness_deadline=30

harness_init() {
  command -v tmux >/dev/null 2>&1 || { echo "tmux is not installed: skipped"; exit 77; }
  export LANG=C.UTF-8 TERM=xterm-256color
  tmpdir=$(mktemp -d) || { echo "FAIL: cannot make a temporary directory"; exit 1; }
  # Unique per run, so that tests in parallel never share a server.
  harness_server="textkit-$1-$$-$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')"
  harness_socket=
  harness_hook=
  pane=
  screen_options=
  trap harness_cleanup EXIT
  trap 'exit 1' INT TERM HUP
}

harness_on_exit() { harness_hook=$1; }

harness_cleanup() {
  if [ -z "$harness_socket" ]; then
    harness_socket=$(t display-message -p '#{socket_path}' 2>/dev/null) || harness_socket=
  fi
  t kill-server >/dev/null 2>&1
  # tmux 3.3a leaves its socket file behind when the server ends.
  [ -n "$harness_socket" ] && rm -f "$harness_socket"
  [ -n "$harness_hook" ] && "$harness_hook"
  rm -rf "$tmpdir"
}

t() { tmux -L "$harness_server" "$@"; }

# Starts a detached session. The socket's path is taken while the server
# runs, as it may end with its last session, before cleanup can ask.
start_session() {
  t -f /dev/null new-session -d "$@" || fail "cannot start tmux"
  harness_path=$(t display-message -p '#{socket_path}' 2>/dev/null) || harness_path=
  [ -n "$harness_path" ] && harness_socket=$harness_path
  harness_watch
  return 0
}

# A script killed outright (a test's time limit sends SIGKILL) runs no trap,
# and the server, a daemon, would outlive it holding whatever descriptors it
# was given. A watcher outside the script's process tree (so that killing
# the tree spares it) ends the server once the script is gone.
harness_watching=
harness_watch() {
  [ -n "$harness_watching" ] && return 0
  harness_watching=1
  ( setsid sh -c '
      while kill -0 "$1" 2>/dev/null; do sleep 1; done
      tmux -L "$2" kill-server 2>/dev/null
      [ -n "$3" ] && rm -f "$3"' harness-watch "$$" "$harness_server" "$harness_socket" \
      </dev/null >/dev/null 2>&1 & )
}

capture_pane() {
  if [ -n "$pane" ]; then
    t capture-pane -p -t "$pane" "$@"
  else
    t capture-pane -p "$@"
  fi
}

# A pane that cannot be captured (the server gone) leaves an empty screen.
capture() { capture_pane "$@" 2>/dev/null | sed 's/ *$//' >"$tmpdir/screen"; }

# The screen with its colours, escapes shown as ^[ and the text left as it
# is, so that box glyphs and accented letters stay readable.
fail() {
  echo "FAIL: $*"
  echo "--- screen:"
  capture_pane -e 2>/dev/null | sed "s/$(printf '\033')/^[/g"
  exit 1
}

wait_until() {
  harness_why=$1
  shift
  harness_until=$(($(date +%s) + harness_deadline))
  while :; do
    "$@" && return 0
    [ "$(date +%s)" -ge "$harness_until" ] && fail "$harness_why"
    sleep 0.05
  done
}

# $screen_options is split on purpose: it holds whole options.
screen_matches() { capture $screen_options && grep -Eq -- "$1" "$tmpdir/screen"; }
screen_holds() { capture $screen_options && grep -Fq -- "$1" "$tmpdir/screen"; }
file_matches() { [ -f "$1" ] && grep -aEq -- "$2" "$1"; }

wait_for() { wait_until "timed out waiting for /$1/" screen_matches "$1"; }
wait_for_text() { wait_until "\"$1\" never appeared" screen_holds "$1"; }
wait_file() { wait_until "timed out waiting for /$2/ in $1" file_matches "$1" "$2"; }

run() {
  t send-keys -l "$1"
  t send-keys Enter
}
