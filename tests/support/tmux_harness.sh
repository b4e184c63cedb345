# The end-to-end tests' tmux harness: a private tmux server, polling with a
# deadline, screen captures, failure reports with the screen, and cleanup.
# Sourced, never run, by both sh (dash) and bash scripts, so it keeps to
# POSIX sh: no local, no [[ ]], no $SECONDS.
#
#   . "$(dirname "$0")/../support/tmux_harness.sh"
#   harness_init NAME      skips (77) without tmux; sets $tmpdir, the server
#   start_session ARGS...  new-session -d ARGS on a new private server (a
#                          server started before is ended first)
#   t ARGS...              any tmux command on the private server
#   capture [OPTIONS]      the pane into $tmpdir/screen, trailing blanks cut
#   wait_for ERE           polls until a line of the screen matches ERE
#   wait_for_text TEXT     polls until the screen holds TEXT
#   wait_until WHY CMD...  polls until CMD succeeds, else fails with WHY
#   wait_file FILE ERE     polls until FILE holds text matching ERE
#   run LINE               types LINE and Enter
#   clear_screen           for a shell prompting "$ ": clears the screen and
#                          waits until it shows the prompt alone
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
  # Unique per run, so that tests in parallel never share a server; each
  # start adds a number of its own (see start_session).
  harness_base="textkit-$1-$$-$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')"
  harness_starts=0
  harness_server=$harness_base-0
  # Every server name this script has used, one a line, for the cleanup and
  # the watcher; and the directory of tmux's sockets, as tmux names it until
  # a server has said.
  harness_servers=$tmpdir/harness-servers
  : >"$harness_servers"
  harness_sockets=${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)
  harness_hook=
  pane=
  screen_options=
  trap harness_cleanup EXIT
  trap 'exit 1' INT TERM HUP
}

harness_on_exit() { harness_hook=$1; }

# Ends every server the script started and forgets them. tmux 3.3a leaves
# its socket file behind when the server ends.
harness_end_servers() {
  [ -s "$harness_servers" ] || return 0
  while read -r harness_name; do
    tmux -L "$harness_name" kill-server >/dev/null 2>&1
    rm -f "$harness_sockets/$harness_name"
  done <"$harness_servers"
  : >"$harness_servers"
}

harness_cleanup() {
  harness_end_servers
  [ -n "$harness_hook" ] && "$harness_hook"
  rm -rf "$tmpdir"
}

t() { tmux -L "$harness_server" "$@"; }

# Starts a detached session on a server of its own, then asks the server
# for its socket: a start has worked when the server answers.
#
# Each start takes a server name never used before. A tmux server whose
# last session has ended (killed, or its program gone) takes a moment to
# exit, and until it has, its socket still accepts connections: a client
# that comes then, as the next start with the same name would, is let in
# and its command never runs ("server exited unexpectedly"). The moment is
# short on an idle machine and long on a loaded one. So a second start
# never goes to the first start's server; that server is ended first.
#
# A start whose server exits unexpectedly all the same (a cause outside the
# test) is tried again, twice at most, each time saying why; any other
# failure is the test's own and fails it with tmux's message.
start_session() {
  harness_end_servers
  harness_attempt=1
  while :; do
    harness_starts=$((harness_starts + 1))
    harness_server=$harness_base-$harness_starts
    echo "$harness_server" >>"$harness_servers"
    if t -f /dev/null new-session -d "$@" 2>"$tmpdir/tmux-start" &&
      harness_path=$(t display-message -p '#{socket_path}' 2>"$tmpdir/tmux-start"); then
      break
    fi
    harness_why=$(tr '\n' ' ' <"$tmpdir/tmux-start" | sed 's/ *$//')
    case $harness_why in
      *"server exited unexpectedly"* | *"lost server"*) ;;
      *) fail "cannot start tmux: ${harness_why:-no reason given}" ;;
    esac
    [ "$harness_attempt" -ge 3 ] && fail "cannot start tmux: $harness_why (3 attempts)"
    echo "tmux start $harness_attempt of 3 failed: $harness_why; starting again"
    harness_attempt=$((harness_attempt + 1))
  done
  harness_sockets=${harness_path%/*}
  harness_watch
  return 0
}

# A script killed outright (a test's time limit sends SIGKILL) runs no trap,
# and the server, a daemon, would outlive it holding whatever descriptors it
# was given. A watcher outside the script's process tree (so that killing
# the tree spares it) ends the script's servers once the script is gone;
# after a cleanup their list is gone too and it has nothing to do.
harness_watching=
harness_watch() {
  [ -n "$harness_watching" ] && return 0
  harness_watching=1
  ( setsid sh -c '
      while kill -0 "$1" 2>/dev/null; do sleep 1; done
      [ -f "$2" ] || exit 0
      while read -r name; do
        tmux -L "$name" kill-server 2>/dev/null
        rm -f "$3/$name"
      done <"$2"' harness-watch "$$" "$harness_servers" "$harness_sockets" \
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

# A line typed with "clear" in front of it may be read before the shell has
# cleared the screen, and a wait for what it shows would then match what an
# earlier command left there; after this, all that shows is new.
screen_cleared() { capture && [ "$(grep -c . "$tmpdir/screen")" = 1 ] && grep -Eq '^\$ ?$' "$tmpdir/screen"; }
clear_screen() {
  run clear
  wait_until "the screen was not cleared" screen_cleared
}
