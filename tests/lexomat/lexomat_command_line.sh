#!/bin/sh
# lexomat's command line: --help and --version on standard output with exit
# status 0; an argument it does not take (a second FILE, a bad --capacity,
# an unknown option) a one-line message naming it on standard error with
# exit status 2, without touching the terminal.
# Usage: lexomat_command_line.sh LEXOMAT-BINARY
. "$(dirname "$0")/../support/test_preamble.sh"
first_failure_ends=yes

"$bin" --help >"$dir/out" 2>"$dir/err" </dev/null; rc=$?
[ "$rc" = 0 ] || fail "--help: exit status $rc"
grep -q '^Usage: lexomat' "$dir/out" || fail "--help: no usage on standard output"
[ -s "$dir/err" ] && fail "--help: wrote to standard error"

"$bin" --version >"$dir/out" 2>"$dir/err" </dev/null; rc=$?
[ "$rc" = 0 ] || fail "--version: exit status $rc"
grep -qE '^lexomat .*[0-9]+\.[0-9]+\.[0-9]+$' "$dir/out" || fail "--version: $(cat "$dir/out")"

for args in "--bogus" "a.txt b.txt" "--help extra" "-h" "--capacity many" \
    "--unicode --capacity" "a.txt --bogus" "--uni --bogus" "--c 0 a.txt b.txt" \
    "--he extra" "--thr two" "-- a.txt --unicode"; do
  # shellcheck disable=SC2086
  "$bin" $args >"$dir/out" 2>"$dir/err" </dev/null; rc=$?
  [ "$rc" = 2 ] || fail "$args: exit status $rc, wanted 2"
  [ -s "$dir/out" ] && fail "$args: wrote to standard output"
  [ "$(wc -l <"$dir/err")" = 1 ] || fail "$args: message is not one line"
  last=${args##* }
  grep -qF -- "'$last'" "$dir/err" || fail "$args: message does not name '$last': $(cat "$dir/err")"
done

# An abbreviation of none of these options but of several of the listing's
# is told as the listing tells it.
"$bin" --m x >"$dir/out" 2>"$dir/err" </dev/null; rc=$?
[ "$rc" = 2 ] || fail "--m x: exit status $rc, wanted 2"
grep -qxF "lexomat: option '--m' is ambiguous: --merge or --min (try 'lexomat --help')" "$dir/err" ||
  fail "--m x: $(cat "$dir/err")"

# A FILE is taken, with the options in any of their forms; with no terminal
# to run on, that is the one complaint.
for args in "--unicode --capacity 0 file.txt" "file.txt --uni --cap=0 --thr 2" \
    "--capacity 0 -- -file.txt"; do
  # shellcheck disable=SC2086
  "$bin" $args >"$dir/out" 2>"$dir/err" </dev/null; rc=$?
  [ "$rc" = 1 ] || fail "$args without a terminal: exit status $rc, wanted 1"
  [ "$(wc -l <"$dir/err")" = 1 ] || fail "$args without a terminal: $(cat "$dir/err")"
  grep -q 'unrecognised\|unexpected\|needs\|number' "$dir/err" && fail "$args refused: $(cat "$dir/err")"
done
echo "ok"
