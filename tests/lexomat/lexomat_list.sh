#!/bin/sh
# lexomat --list, the real program: options and what they choose, usage
# errors (status 2, one line naming the fault, nothing on standard output),
# failures to read or write (status 1, naming the file and the error), the
# table's capacity (status 3 and the notice when it is full), and a run with
# no terminal at all.
# Usage: lexomat_list.sh LEXOMAT-BINARY
. "$(dirname "$0")/../support/test_preamble.sh"
export LC_ALL=C
cd "$dir" || exit 1

nl='
'

# run ARGS...: the program with standard input from $input; leaves rc, out
# and err.
input=/dev/null
run() {
  "$bin" "$@" <"$input" >out 2>err
  rc=$?
}
# expect STATUS LISTING-AS-PRINTF-TEXT LABEL
expect() {
  [ "$rc" = "$1" ] || fail "$3: exit status $rc, wanted $1: $(cat err)"
  printf -- "$2" | cmp -s - out || fail "$3: standard output$nl$(cat out)"
}
# expect_error STATUS TEXT LABEL: one line saying TEXT, nothing on output.
expect_error() {
  [ "$rc" = "$1" ] || fail "$3: exit status $rc, wanted $1"
  [ -s out ] && fail "$3: wrote to standard output"
  [ "$(wc -l <err)" = 1 ] || fail "$3: message is not one line: $(cat err)"
  grep -qF -- "$2" err && grep -q '^lexomat: ' err ||
    fail "$3: message does not say \"$2\": $(cat err)"
}
totals() {
  printf 'TOTAL NUMBER OF WORDS IN DOCUMENT: %s\nNUMBER OF DIFFERENT WORDS: %s\n' "$1" "$2"
}
# expect_totals TOTAL DIFFERENT LABEL: the first two lines of standard error.
expect_totals() {
  totals "$1" "$2" >want-totals
  head -n 2 err | cmp -s want-totals - || fail "$3: totals$nl$(cat err)"
}

# The sentence mark's word (The) comes first and is undecided, as is the
# first word of each line (So, it-self); Paris is capitalised inside a
# sentence; CAT is all capitals; "--" and "..." separate words.
printf 'So (Paris) and the cat-- the CAT.  The end...\nit-self 42 [x] "q" end -dash-\n' >doc.txt

# The choices, given every way the command line allows:
# args | standard input | listing.
while IFS='|' read -r args from listing; do
  [ -n "$args" ] || continue
  input=$from
  eval "run $args"
  expect 0 "$listing" "$args"
done <<'CASES'
--list doc.txt|/dev/null|1\t42\n1\tCAT\n1\tand\n1\tcat\n1\tdash\n2\tend\n1\tit-self\n1\tParis\n1\tq\n1\tso\n3\tthe\n1\tx\n
--list -|doc.txt|1\t42\n1\tCAT\n1\tand\n1\tcat\n1\tdash\n2\tend\n1\tit-self\n1\tParis\n1\tq\n1\tso\n3\tthe\n1\tx\n
--no-digits --list doc.txt|/dev/null|1\tCAT\n1\tand\n1\tcat\n1\tdash\n2\tend\n1\tit-self\n1\tParis\n1\tq\n1\tso\n3\tthe\n1\tx\n
--list --begin '([' --end ')' --either '"' doc.txt|/dev/null|1\t"q"\n1\t(Paris)\n1\t42\n1\tCAT\n1\t[x\n1\tand\n1\tcat\n1\tdash\n2\tend\n1\tit-self\n1\tso\n3\tthe\n
--list doc.txt --begin='(' --begin='[' --end=']' --no-digits|/dev/null|1\t(Paris\n1\tCAT\n1\t[x]\n1\tand\n1\tcat\n1\tdash\n2\tend\n1\tit-self\n1\tq\n1\tso\n3\tthe\n
--list --begin . --end . doc.txt|/dev/null|1\t42\n1\tCAT\n1\tand\n1\tcat\n1\tdash\n1\tend\n1\tend.\n1\tit-self\n1\tParis\n1\tq\n1\tso\n3\tthe\n1\tx\n
--lis doc.txt --beg='(' --be '[' --en=']' --no-dig|/dev/null|1\t(Paris\n1\tCAT\n1\t[x]\n1\tand\n1\tcat\n1\tdash\n2\tend\n1\tit-self\n1\tq\n1\tso\n3\tthe\n
--list --either - doc.txt|/dev/null|1\t-dash-\n1\t42\n1\tCAT\n1\tand\n1\tcat\n2\tend\n1\tit-self\n1\tParis\n1\tq\n1\tso\n3\tthe\n1\tx\n
CASES
input=/dev/null
run --list doc.txt
expect_totals 15 12 "the totals"

# A file whose name begins with "-" follows "--".
printf 'dash dash\n' >-dash.txt
run --list -- -dash.txt
expect 0 '2\tdash\n' "a file named -dash.txt after --"
expect_totals 2 1 "a file named -dash.txt after --"

"$bin" --help >help.txt 2>/dev/null </dev/null
grep -q -- '--capacity N' help.txt || fail "--help does not list --capacity"
run --list --help
[ "$rc" = 0 ] && cmp -s help.txt out || fail "--list --help: status $rc"
run --list --version
[ "$rc" = 0 ] && grep -q '^lexomat (textkit) ' out || fail "--list --version: $(cat out)"

# Usage errors: args | what the message says.
while IFS='|' read -r args says; do
  [ -n "$args" ] || continue
  eval "run $args"
  expect_error 2 "$says" "$args"
done <<'CASES'
--list --bogus doc.txt|unrecognised option '--bogus'
--list -x doc.txt|unrecognised option '-x'
--list --end a doc.txt|--end: 'a' is not one of the special characters
--list --either '#' doc.txt|--either: '#' is not one of the special characters
--list --begin "$(printf '\001')" doc.txt|--begin: '\x01' is not one of the special characters
--list doc.txt --begin|option '--begin' needs CHARS
--list --capacity x doc.txt|--capacity: 'x' is not a number
--list --capacity -1 doc.txt|--capacity: '-1' is not a number
--list --capacity 99999999999 doc.txt|--capacity: '99999999999' is more than
--list --no-digits=yes doc.txt|option '--no-digits' takes no value
--list --no-d=yes doc.txt|option '--no-digits' takes no value
--list --e '(' doc.txt|option '--e' is ambiguous: --end or --either
--list doc.txt --cap|option '--capacity' needs a number
--li --cap=x doc.txt|--capacity: 'x' is not a number
--list|--list needs a FILE
--list --merge doc.txt|--list and --merge are two ways of running
--partial doc.txt|--partial goes with --list
--partial --capacity 0 doc.txt|--partial goes with --list
CASES

# Failures to read: nothing listed, the file and the error named.
run --list missing.txt
expect_error 1 "cannot open 'missing.txt': No such file or directory" "a missing file"
mkdir folder
run --list folder
expect_error 1 "cannot read 'folder': Is a directory" "a directory"
if [ "$(id -u)" != 0 ]; then
  printf 'secret\n' >locked.txt
  chmod 000 locked.txt
  run --list locked.txt
  expect_error 1 "cannot open 'locked.txt': Permission denied" "an unreadable file"
fi
# A read that fails on the way: standard input is a directory.
input=folder
run --list -
[ "$rc" = 1 ] || fail "a failed read: exit status $rc, wanted 1"
grep -q "^lexomat: cannot read standard input: Is a directory" err ||
  fail "a failed read: $(cat err)"
input=/dev/null

# A failure to write is reported, never taken for success.
if [ -w /dev/full ]; then
  "$bin" --list doc.txt >/dev/full 2>err </dev/null
  rc=$?
  [ "$rc" = 1 ] || fail "writing to /dev/full: exit status $rc, wanted 1"
  grep -q '^lexomat: write error: No space left on device' err ||
    fail "writing to /dev/full: $(cat err)"
fi

# No terminal at all: a new session has no controlling terminal.
if command -v setsid >/dev/null 2>&1; then
  setsid -w "$bin" --list doc.txt </dev/null >out 2>err
  rc=$?
  [ "$rc" = 0 ] && [ "$(wc -l <out)" = 12 ] || fail "with no terminal: status $rc: $(cat err)"
fi

# The table's capacity. words N: N different words, one a line, w1 .. wN.
words() { awk -v n="$1" 'BEGIN { for (i = 1; i <= n; i++) print "w" i }'; }
words 2900 >2900.txt
words 2901 >2901.txt
words 4001 >4001.txt
words 5000 >5000.txt
# file | options | status | lines listed | total words | different words
while IFS='|' read -r file options status listed total different; do
  [ -n "$file" ] || continue
  label="--list $options $file"
  # shellcheck disable=SC2086
  run --list $options "$file"
  [ "$rc" = "$status" ] || fail "$label: exit status $rc, wanted $status"
  [ "$(wc -l <out)" = "$listed" ] || fail "$label: $(wc -l <out) lines, wanted $listed"
  expect_totals "$total" "$different" "$label"
  cut -f2 out | sort -C || fail "$label: not in byte order"
  if [ "$status" = 3 ]; then
    [ "$(wc -l <err)" = 3 ] || fail "$label: not one line of notice: $(cat err)"
    tail -n 1 err | grep -q "^lexomat: the table is full at $different different words.*--capacity" ||
      fail "$label: notice $(tail -n 1 err)"
    grep -q "	w$total\$" out && fail "$label: the word that did not fit is listed"
  else
    [ "$(wc -l <err)" = 2 ] || fail "$label: more than the totals: $(cat err)"
  fi
done <<'CASES'
2900.txt||0|2900|2900|2900
2901.txt||0|2901|2901|2901
5000.txt||0|5000|5000|5000
2901.txt|--capacity 2900|3|2900|2901|2900
4001.txt|--capacity 4000|3|4000|4001|4000
4001.txt|--capacity 4001|0|4001|4001|4001
5000.txt|--capacity 0|0|5000|5000|5000
5000.txt|--capacity=0 --no-digits|0|1|5000|1
CASES
# The notice names the file in which the table filled: here the second.
words 3 >3.txt
run --list --capacity 4 3.txt 5000.txt 2901.txt
[ "$rc" = 3 ] || fail "a table filled in the second file: exit status $rc, wanted 3"
tail -n 1 err | grep -q "^lexomat: the table is full at 4 different words, in '5000.txt': " ||
  fail "the notice does not name the file the table filled in: $(tail -n 1 err)"

# A file given twice, under one name or two, would be counted twice:
# refused before anything is read. args | what the message names.
ln -s 2900.txt link.txt
while IFS='|' read -r args says; do
  [ -n "$args" ] || continue
  input=doc.txt
  eval "run $args"
  expect_error 1 "$says" "$args"
done <<'CASES'
--list doc.txt 3.txt doc.txt|'doc.txt' is given twice: its words would be counted twice
--list 2900.txt ./link.txt|'./link.txt' is the same file as '2900.txt'
--list - -|standard input is given twice
--list doc.txt -|standard input is the same file as 'doc.txt'
CASES
input=/dev/null

# Reading stops at the word that does not fit: the repeat of "a" after it
# is not counted.
printf 'a b c a d e f a g\n' >small.txt
run --list --capacity 5 small.txt
expect 3 '2\ta\n1\tb\n1\tc\n1\td\n1\te\n' "capacity 5"
expect_totals 7 5 "capacity 5"

[ "$failures" = 0 ] || exit 1
echo "ok"
