#!/bin/sh
# lexomat --list and --merge: --order, --top, --min and --format. Each case
# of the table is run on a document and on the merge of its halves' partial
# tables, which must list the same; the totals stay the whole document's.
# The formats are read back by Python's csv and json modules and must give
# the tsv listing's words; a word holding a tab or a comma, a control
# character, a byte that is not UTF-8. The refusals: each option that a
# partial table cannot take, and bad values.
# Usage: lexomat_list_orders.sh LEXOMAT-BINARY
. "$(dirname "$0")/../support/test_preamble.sh"
export LC_ALL=C
cd "$dir" || exit 1

# a 2, b 3, c 2, d 4, e 1, x 1, y 1: ties at 2 and at 1, the tie at the
# --top 3 cut (a before c) decided alphabetically.
printf 'b a c b a b d d d d e\n' >one.txt
printf 'c x y\n' >two.txt
"$bin" --list --partial one.txt >one.part 2>/dev/null
"$bin" --list --partial two.txt >two.part 2>/dev/null
totals='TOTAL NUMBER OF WORDS IN DOCUMENT: 14
NUMBER OF DIFFERENT WORDS: 7'

# options | the listing as printf text
while IFS='|' read -r options listing; do
  [ -n "$options" ] || continue
  for how in list merge; do
    label="--$how $options"
    if [ "$how" = list ]; then
      # shellcheck disable=SC2086
      "$bin" --list $options one.txt two.txt >out 2>err
    else
      # shellcheck disable=SC2086
      "$bin" --merge $options one.part two.part >out 2>err
    fi
    rc=$?
    [ "$rc" = 0 ] || fail "$label: exit status $rc: $(cat err)"
    printf -- "$listing" | cmp -s - out || fail "$label: listing$(printf '\n')$(cat out)"
    [ "$(cat err)" = "$totals" ] || fail "$label: totals $(cat err)"
  done
done <<'CASES'
--order alphabetical|2\ta\n3\tb\n2\tc\n4\td\n1\te\n1\tx\n1\ty\n
--order frequency|4\td\n3\tb\n2\ta\n2\tc\n1\te\n1\tx\n1\ty\n
--order=dictionary|2\ta\n3\tb\n2\tc\n4\td\n1\te\n1\tx\n1\ty\n
--top 3|2\ta\n3\tb\n4\td\n
--top 3 --order frequency|4\td\n3\tb\n2\ta\n
--top 3 --order dictionary|2\ta\n3\tb\n4\td\n
--top 100|2\ta\n3\tb\n2\tc\n4\td\n1\te\n1\tx\n1\ty\n
--min 2|2\ta\n3\tb\n2\tc\n4\td\n
--min 2 --order frequency|4\td\n3\tb\n2\ta\n2\tc\n
--min 5|
--top 2 --min 4|4\td\n
--top 5 --min 2 --order frequency --format csv|frequency,word\r\n4,d\r\n3,b\r\n2,a\r\n2,c\r\n
--min 4 --format json|{"word": "d", "frequency": 4}\n
CASES

# Dictionary order by cases every collator gives alike: accents after the
# plain letter and before the next, capitals beside their letter, and the
# classic rules' bytes above 127 as their code page 437 letters (0x82 is
# e acute).
printf 'zebra \303\251cole apple NASA nasal ecole\n' >today.txt
LANG=C "$bin" --list --unicode --order dictionary today.txt >out 2>/dev/null
printf '1\tapple\n1\tecole\n1\t\303\251cole\n1\tNASA\n1\tnasal\n1\tzebra\n' | cmp -s - out ||
  fail "--order dictionary --unicode:$(printf '\n')$(cat out)"
printf 'cafz caf\202s cafe\n' >classic.txt
LC_ALL=C.UTF-8 "$bin" --list --order dictionary classic.txt >out 2>/dev/null
printf '1\tcafe\n1\tcaf\202s\n1\tcafz\n' | cmp -s - out ||
  fail "--order dictionary, classic rules: $(od -c out)"

# The formats read back. Classic rules keep a tab, a comma, quotes and
# control characters inside words, and bytes that are not UTF-8.
printf 'tab\tbed com,ma say"so" esc\033[2Jape caf\202s d\303\251j\303\240 back\\slash \001x\001 t\177y\n' >odd.txt
for f in tsv csv json; do
  "$bin" --list --either ',"' --format $f odd.txt >"odd.$f" 2>/dev/null || fail "--format $f: status $?"
done
"$bin" --list --either ',"' odd.txt 2>/dev/null | cmp -s - odd.tsv || fail "--format tsv is not the listing"
if command -v python3 >/dev/null 2>&1; then
  python3 - odd.tsv odd.csv odd.json <<'PY' || fail "the formats do not read back alike"
import csv, io, json, sys
tsv = [l.split(b"\t", 1) for l in open(sys.argv[1], "rb").read().split(b"\n")[:-1]]
want = [(int(f), w) for f, w in tsv]
raw = open(sys.argv[2], "rb").read()
assert raw.endswith(b"\r\n") and b"\n" not in raw.replace(b"\r\n", b""), "csv line ends"
rows = list(csv.reader(io.StringIO(raw.decode("latin-1"), newline="")))
assert rows[0] == ["frequency", "word"], rows[0]
got = [(int(f), w.encode("latin-1")) for f, w in rows[1:]]
assert got == want, (got, want)
def shown(word):  # valid UTF-8 as it is, any other byte as its code page 437 letter
    out, i = "", 0
    while i < len(word):
        for n in (1, 2, 3, 4):
            try:
                out += word[i:i + n].decode("utf-8")
                i += n
                break
            except UnicodeDecodeError:
                pass
        else:
            out += word[i:i + 1].decode("cp437")
            i += 1
    return out
lines = open(sys.argv[3], "rb").read().decode("utf-8").split("\n")[:-1]
got = [json.loads(l) for l in lines]
assert [list(g) for g in got] == [["word", "frequency"]] * len(got)
assert [(g["frequency"], g["word"]) for g in got] == [(f, shown(w)) for f, w in want], got
PY
fi

# What a partial table cannot take, and bad values: usage errors.
# arguments | the message
while IFS='|' read -r args says; do
  [ -n "$args" ] || continue
  # shellcheck disable=SC2086
  "$bin" $args >out 2>err </dev/null
  rc=$?
  [ "$rc" = 2 ] || fail "$args: exit status $rc, wanted 2"
  [ -s out ] && fail "$args: wrote to standard output"
  grep -qF -- "$says" err || fail "$args: message does not say \"$says\": $(cat err)"
done <<'CASES'
--list --partial --top 3 one.txt|--top does not go with --partial
--list --partial --min 2 one.txt|--min does not go with --partial
--merge --partial --top 3 one.part|--top does not go with --partial
--list --partial --order frequency one.txt|--order does not go with --partial
--list --partial --format csv one.txt|--format does not go with --partial
--list --order size one.txt|--order: 'size' is not an order (alphabetical, frequency or dictionary)
--list --format xml one.txt|--format: 'xml' is not a format (tsv, csv or json)
--list --top 0 one.txt|--top: '0' is not a number of words from 1
--list --min -1 one.txt|--min: '-1' is not a number of words from 1
--list one.txt --order|option '--order' needs an ORDER
CASES
# Alphabetical order is the partial table's own: allowed.
"$bin" --list --partial --order alphabetical one.txt | cmp -s - one.part ||
  fail "--partial --order alphabetical is not the partial table"

[ "$failures" = 0 ] && echo "ok"
[ "$failures" = 0 ]
