#!/bin/sh
# The shell tests' shared preamble, sourced by small scripts as the tests
# source it: fail reports and counts and lets the script go on (its status
# is 0, so "check || fail ... && more" goes on too), or ends the script with
# status 1 when the script asked for that; $bin is the first argument; and
# the temporary directory is gone at exit however the script ends, a part
# of it without rights included.
# Usage: test_preamble_test.sh
set -u
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
status=0
bad() { echo "FAIL: $*"; status=1; }

# The scripts stand where the tests do, one folder beside support/.
mkdir "$work/support" "$work/case"
cp "$here/test_preamble.sh" "$work/support/"

# try NAME BODY: runs BODY after the preamble with the argument "prog";
# leaves its output in $out and its status in $rc.
try() {
  printf '. "$(dirname "$0")/../support/test_preamble.sh"\n%s\n' "$2" >"$work/case/$1.sh"
  out=$(sh "$work/case/$1.sh" prog 2>&1)
  rc=$?
}

try counts 'echo "bin $bin"; fail one; false || fail two && echo "went on"; echo "$failures failures"'
want='bin prog
FAIL: one
FAIL: two
went on
2 failures'
[ "$out" = "$want" ] && [ "$rc" = 0 ] || bad "counting: status $rc, output: $out"

try ends 'first_failure_ends=yes; echo before; fail first; echo after'
[ "$out" = "before
FAIL: first" ] && [ "$rc" = 1 ] || bad "first_failure_ends: status $rc, output: $out"

try cleans 'echo "$dir" >"'"$work"'/made"; mkdir "$dir/shut"; : >"$dir/shut/f"; chmod 000 "$dir/shut"
first_failure_ends=yes; fail now'
made=$(cat "$work/made" 2>/dev/null)
[ -n "$made" ] || bad "no directory: $out"
[ -n "$made" ] && [ -e "$made" ] && bad "the temporary directory stayed behind: $(ls -la "$made")"
[ "$rc" = 1 ] || bad "cleaning: status $rc, output: $out"

[ "$status" = 0 ] && echo "ok"
exit "$status"
