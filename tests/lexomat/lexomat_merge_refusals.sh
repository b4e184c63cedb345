#!/bin/sh
# The merge refuses what it cannot trust before it writes anything: each
# fault named with its file and line, status 1, nothing on standard output,
# with and without --partial. The bad table comes second, after a sound one,
# so a merge that checked as it went would already have written lines. A
# table read from a pipe cannot be checked first: its fault is named the
# same way, and the output is marked incomplete (a partial table then has
# no last line, so no later merge takes it).
# Usage: lexomat_merge_refusals.sh LEXOMAT-BINARY
. "$(dirname "$0")/../support/test_preamble.sh"
export LC_ALL=C
cd "$dir" || exit 1

printf 'apple pie and apple tart\n' >a.txt
"$bin" --list --partial a.txt >good.part 2>/dev/null || fail "making good.part"
# good.part: the header, and, apple, pie, tart, then "total 5 4 complete".
head_line=$(head -n 1 good.part)
max=18446744073709551615
half=9223372036854775808
ln -s good.part link.part

# make CASE: writes bad.part for the case.
make() {
  case $1 in
  no-total) head -n 3 good.part >bad.part ;;
  no-line-end) head -c -1 good.part >bad.part ;;
  fewer-lines) sed 3d good.part >bad.part ;;
  total-too-small) sed 's/^total 5 /total 4 /' good.part >bad.part ;;
  frequencies-overflow)
    printf '%s\n%s\t0\tapple\n%s\t0\tpie\ntotal %s 2 complete\n' \
      "$head_line" "$half" "$half" "$max" >bad.part ;;
  total-overflow)
    printf '%s\n%s\t0\tzebra\ntotal %s 1 complete\n' "$head_line" "$max" "$max" >bad.part ;;
  digits-maybe) sed '1s/digits=yes/digits=maybe/' good.part >bad.part ;;
  rules-unknown) sed '1s/rules=classic/rules=modern/' good.part >bad.part ;;
  begin-not-special) sed '1s/begin= /begin=# /' good.part >bad.part ;;
  field-missing) sed '1s/ digits=yes//' good.part >bad.part ;;
  nul-in-word) sed '3s/apple/ap\x00ple/' good.part >bad.part ;;
  out-of-order) sed '3s/apple/zebra/' good.part >bad.part ;;
  after-last) { cat good.part; echo '1	0	more'; } >bad.part ;;
  esac
}

# case | the message, which names the file and the line
while IFS='|' read -r name says; do
  [ -n "$name" ] || continue
  make "$name"
  for mode in "" --partial; do
    label="$name${mode:+ $mode}"
    # shellcheck disable=SC2086
    "$bin" --merge $mode good.part bad.part >out 2>err </dev/null
    rc=$?
    [ "$rc" = 1 ] || fail "$label: exit status $rc, wanted 1"
    [ -s out ] && fail "$label: wrote to standard output: $(head -c 200 out)"
    [ "$(wc -l <err)" = 1 ] || fail "$label: not one line: $(cat err)"
    grep -qF -- "lexomat: $says" err || fail "$label: message does not say \"$says\": $(cat err)"
    # From a pipe: named alike, the output marked incomplete.
    # shellcheck disable=SC2086
    "$bin" --merge $mode good.part - <bad.part >/dev/null 2>err.file
    cat bad.part | "$bin" --merge $mode good.part - >out 2>err
    rc=$?
    [ "$rc" = 1 ] || fail "$label from a pipe: exit status $rc, wanted 1"
    piped=$(echo "$says" | sed "s/^'bad.part'/standard input/")
    grep -qF -- "lexomat: $piped" err || fail "$label from a pipe: message does not say \"$piped\": $(cat err)"
    case $name in
    total-overflow | digits-maybe | rules-unknown | begin-not-special | field-missing) ;;
    *) grep -q '(the output is incomplete)$' err || fail "$label from a pipe: not marked incomplete: $(cat err)" ;;
    esac
    if [ -n "$mode" ] && grep -q '^total ' out; then
      fail "$label from a pipe: the partial table ends as if whole"
    fi
  done
done <<'CASES'
no-total|'bad.part' ends before its last line (total ...), after line 3: the table is cut short
no-line-end|'bad.part' ends inside line 6, with no line end: the table is cut short
fewer-lines|'bad.part' line 5: the last line says 4 different words, the table lists 3: the table is cut short
total-too-small|'bad.part' line 6: the last line says 4 words, fewer than its frequencies add up to (5)
frequencies-overflow|'bad.part' line 3: the frequencies add up to more than 18446744073709551615
total-overflow|'bad.part' line 3: its total of 18446744073709551615 words takes the merged total past 18446744073709551615
digits-maybe|'bad.part' line 1: unknown value 'digits=maybe'
rules-unknown|'bad.part' line 1: unknown value 'rules=modern'
begin-not-special|'bad.part' line 1: unknown value 'begin=#'
field-missing|'bad.part' line 1: the first line has 6 fields, where a partial table's has 7
nul-in-word|'bad.part' line 3: the word holds a NUL
out-of-order|'bad.part' line 4: the words are not in byte order
after-last|'bad.part' line 7: something follows the last line
CASES

# A listing that holds the merged table (--order frequency) writes nothing
# when a piped table fails on the way, and says so.
sed 3d good.part | "$bin" --merge --order frequency good.part - >out 2>err
rc=$?
[ "$rc" = 1 ] && [ ! -s out ] && grep -q '(nothing was written)$' err ||
  fail "--order frequency from a pipe: status $rc: $(cat err)"

# The same input twice, by any name: refused before anything is read.
# arguments | standard input | the message
while IFS='|' read -r args from says; do
  [ -n "$args" ] || continue
  # shellcheck disable=SC2086
  "$bin" --merge $args <"$from" >out 2>err
  rc=$?
  [ "$rc" = 1 ] || fail "--merge $args: exit status $rc, wanted 1"
  [ -s out ] && fail "--merge $args: wrote to standard output"
  grep -qF -- "lexomat: $says" err || fail "--merge $args: message does not say \"$says\": $(cat err)"
done <<'CASES'
good.part good.part|/dev/null|'good.part' is given twice: its words would be counted twice
good.part link.part|/dev/null|'link.part' is the same file as 'good.part'
- -|good.part|standard input is given twice
good.part -|good.part|standard input is the same file as 'good.part'
CASES

# Two sound tables still merge, and a frequency of the largest count
# merges to itself.
printf '%s\n%s\t0\tzebra\ntotal %s 1 complete\n' "$head_line" "$max" "$max" >max.part
printf '%s\ntotal 0 0 complete\n' "$head_line" >empty.part
"$bin" --merge max.part empty.part >out 2>err || fail "the largest count alone: status $?: $(cat err)"
printf '%s\tzebra\n' "$max" | cmp -s - out || fail "the largest count alone: $(cat out)"

[ "$failures" = 0 ] && echo "ok"
[ "$failures" = 0 ]
