#!/bin/sh
# The tmux harness's start: a start whose server exits unexpectedly is tried
# again twice at most, each time with tmux's message, and a third such
# failure or any other failure fails the script with that message; a start
# right after the last server or session was ended never meets the server
# on its way out; and the cleanup leaves no server and no socket behind.
# A tmux in front of the real one on PATH makes the first starts fail.
# Usage: tmux_harness_test.sh
set -u
command -v tmux >/dev/null 2>&1 || { echo "tmux is not installed: skipped"; exit 77; }
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
status=0
bad() { echo "FAIL: $*"; status=1; }

mkdir "$work/bin"
cat >"$work/bin/tmux" <<EOF
#!/bin/sh
# The first \$FAKE_FAILS starts say \$FAKE_MESSAGE and fail.
case " \$* " in
  *" new-session "*)
    n=\$((\$(cat "\$FAKE_COUNT" 2>/dev/null || echo 0) + 1))
    echo "\$n" >"\$FAKE_COUNT"
    if [ "\$n" -le "\$FAKE_FAILS" ]; then echo "\$FAKE_MESSAGE" >&2; exit 1; fi ;;
esac
exec $(command -v tmux) "\$@"
EOF
chmod +x "$work/bin/tmux"

# A script that starts a session (for "again", twenty times, each right
# after the last one's server was told to end, or its session was ended),
# says on which servers, and ends.
cat >"$work/start.sh" <<'EOF'
. "$1/tmux_harness.sh"
harness_init harness-test
if [ "$2" = again ]; then
  i=0
  while [ $i -lt 20 ]; do
    start_session "sleep 60"
    echo "server $harness_server"
    if [ $((i % 2)) = 0 ]; then t kill-server; else t kill-session; fi
    i=$((i + 1))
  done
fi
start_session "sleep 60"
echo "server $harness_server"
t has-session || fail "no session after the start"
echo started
EOF

# fails | tmux's message | retries said | how the script ends
while IFS='|' read -r fails message retries ends; do
  [ -n "$fails" ] || continue
  what="$fails start(s) failing with '$message'"
  rm -f "$work/count"
  FAKE_FAILS=$fails FAKE_MESSAGE=$message FAKE_COUNT=$work/count PATH="$work/bin:$PATH" \
    sh "$work/start.sh" "$here" once >"$work/out" 2>&1
  rc=$?
  said=$(grep -c "^tmux start [0-9] of 3 failed: $message; starting again\$" "$work/out")
  [ "$said" = "$retries" ] || bad "$what: $said retries said, want $retries"
  case $ends in
    started) [ $rc = 0 ] && grep -q '^started$' "$work/out" || bad "$what: did not start (status $rc)" ;;
    *) [ $rc = 1 ] && grep -Fqx "FAIL: cannot start tmux: $ends" "$work/out" ||
      bad "$what: status $rc, want 1 and 'FAIL: cannot start tmux: $ends'" ;;
  esac
  [ $status = 0 ] || sed 's/^/  /' "$work/out"
  grep '^server ' "$work/out" >>"$work/servers"
done <<'CASES'
0|server exited unexpectedly|0|started
1|server exited unexpectedly|1|started
2|server exited unexpectedly|2|started
3|server exited unexpectedly|2|server exited unexpectedly (3 attempts)
1|lost server|1|started
1|duplicate session: lex|0|duplicate session: lex
1|create window failed: fork failed: Resource temporarily unavailable|0|create window failed: fork failed: Resource temporarily unavailable
CASES

# Twenty starts, each right after the last server or session was ended.
sh "$work/start.sh" "$here" again >"$work/out" 2>&1 ||
  { bad "a start right after a server or session was ended failed"; sed 's/^/  /' "$work/out"; }
grep -q 'tmux start' "$work/out" && bad "a start right after a server or session was ended was tried again"
grep '^server ' "$work/out" >>"$work/servers"

# Nothing of any run is left: no server answers, no socket stays.
sockets=${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)
while read -r _ name; do
  tmux -L "$name" has-session 2>/dev/null && bad "server $name outlived its script"
  [ -e "$sockets/$name" ] && bad "socket of $name left behind"
done <"$work/servers"
[ $status = 0 ] && echo "harness start checks passed"
exit $status
