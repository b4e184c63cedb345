#!/bin/sh
# lexomat --list on documents written today: --unicode lists the words a
# reader sees; without it the listing stays the classic rules' and standard
# error says what those rules did (UTF-8 letters cut out, a Ctrl-Z that
# ended the document early).
# Usage: lexomat_unicode_list.sh LEXOMAT-BINARY
. "$(dirname "$0")/../support/test_preamble.sh"
first_failure_ends=yes

printf 'x caf\303\251 \303\211cole don\342\200\231t don'"'"'t\n' >"$dir/letter.txt"

"$bin" --list --unicode "$dir/letter.txt" >"$dir/out" 2>"$dir/err" || fail "--unicode: exit status $?"
printf '1\tcaf\303\251\n2\tdon'"'"'t\n1\tx\n1\t\303\211cole\n' >"$dir/want"
cmp -s "$dir/out" "$dir/want" || fail "--unicode listing: $(cat "$dir/out")"
[ "$(wc -l <"$dir/err")" = 2 ] || fail "--unicode: more than the totals on standard error: $(cat "$dir/err")"

"$bin" --list "$dir/letter.txt" >"$dir/out" 2>"$dir/err" || fail "classic: exit status $?"
grep -q '^1	caf$' "$dir/out" || fail "classic listing changed: $(cat "$dir/out")"
[ "$(grep -c -- '--unicode' "$dir/err")" = 1 ] || fail "no hint naming --unicode: $(cat "$dir/err")"

# Bytes above 127 that are no UTF-8 letters give no hint.
printf 'x caf\351 \342\200\224 y\n' >"$dir/latin1.txt"
"$bin" --list "$dir/latin1.txt" >"$dir/out" 2>"$dir/err" || fail "latin1: exit status $?"
grep -q -- '--unicode' "$dir/err" && fail "hint for a document without UTF-8 letters"

# A Ctrl-Z before the end of the file: the classic rules stop there and say
# so; --unicode reads on. A Ctrl-Z as the file's last byte says nothing.
printf 'one two\032three\n' >"$dir/ctrlz.txt"
"$bin" --list "$dir/ctrlz.txt" >"$dir/out" 2>"$dir/err" || fail "ctrl-z: exit status $?"
grep -q 'three' "$dir/out" && fail "classic rules read past the Ctrl-Z"
grep -q 'Ctrl-Z' "$dir/err" || fail "no word of the Ctrl-Z: $(cat "$dir/err")"
"$bin" --list --unicode "$dir/ctrlz.txt" >"$dir/out" 2>"$dir/err" || fail "ctrl-z --unicode: exit status $?"
grep -q 'three' "$dir/out" || fail "--unicode stopped at the Ctrl-Z: $(cat "$dir/out")"
printf 'one two\n\032' >"$dir/ctrlz-end.txt"
"$bin" --list "$dir/ctrlz-end.txt" >"$dir/out" 2>"$dir/err" || fail "ctrl-z at the end: exit status $?"
grep -q 'Ctrl-Z' "$dir/err" && fail "a final Ctrl-Z was reported"

# On threads, a document of many parts (U+2028 inside lines, a Ctrl-Z and
# a NUL inside a character among them) lists what one thread lists, the
# totals too, and so does a limited table that fills on the way.
i=0
: >"$dir/many.txt"
while [ "$i" -lt 16000 ]; do
  printf 'Ligne %d caf\303\251 \303\211cole.  D\303\251j\303\240 vu\342\200\250suite \316\261\316\262 w%d\r\n' \
    "$i" "$((i % 700))" >>"$dir/many.txt"
  [ $((i % 97)) = 0 ] && printf 'x\342\200\000\250yy \032 z\n\n' >>"$dir/many.txt"
  i=$((i + 1))
done
for capacity in 0 8000; do
  "$bin" --list --unicode --capacity "$capacity" --threads 1 "$dir/many.txt" >"$dir/one" 2>"$dir/one.err"
  one=$?
  "$bin" --list --unicode --capacity "$capacity" --threads 6 "$dir/many.txt" >"$dir/six" 2>"$dir/six.err"
  six=$?
  [ "$one" = "$six" ] || fail "--capacity $capacity: exit status $six on threads, $one on one"
  cmp -s "$dir/one" "$dir/six" || fail "--capacity $capacity: the listing on threads differs"
  cmp -s "$dir/one.err" "$dir/six.err" || fail "--capacity $capacity: standard error on threads differs"
done

# --unicode takes no value.
"$bin" --list --unicode=yes "$dir/letter.txt" >/dev/null 2>"$dir/err"; rc=$?
[ "$rc" = 2 ] || fail "--unicode=yes: exit status $rc"
echo ok
