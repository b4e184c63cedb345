#!/bin/sh
# lexomat over a corpus: several files in one --list (each read as a
# document of its own, the totals over all, an unreadable one reported and
# the others counted), partial tables made by GNU parallel over 1000
# generated files and merged (in one go, and stacked as a tree) to exactly
# the single --list result, and the merge's refusals.
# Usage: lexomat_corpus.sh LEXOMAT-BINARY   (status 77: GNU parallel missing)
. "$(dirname "$0")/../support/test_preamble.sh"
export LC_ALL=C
command -v parallel >/dev/null 2>&1 || { echo "GNU parallel not found: skipped"; exit 77; }
cd "$dir" || exit 1

# 1000 small documents: names, all-capitals words, sentence marks, dashes,
# mixed line ends, now and then a line past 255 characters.
mkdir corpus
awk 'BEGIN {
  srand(12);
  split("the of and a to in is The Paris NASA x.  Then? well--known wait... so!  It" \
        " Smith smith don'"'"'t 1984 $5 (see) [note] McDonald iPod", v, " ");
  n = length(v);
  for (f = 0; f < 1000; f++) {
    file = sprintf("corpus/doc%04d.txt", f);
    lines = 1 + int(rand() * 12);
    for (l = 0; l < lines; l++) {
      len = (rand() < 0.05) ? 60 : 4 + int(rand() * 12);
      s = "";
      for (w = 0; w < len; w++) s = s v[1 + int(rand() * n)] (rand() < 0.1 ? ".  " : " ");
      if (rand() < 0.05) { t = s; while (length(s) < 300) s = s t; }
      printf "%s%s", s, (rand() < 0.3 ? "\r\n" : "\n") > file;
    }
    close(file);
  }
}'

"$bin" --list corpus/*.txt >whole 2>whole.err || fail "--list over the corpus: status $?"
[ -s whole ] || fail "--list over the corpus listed nothing"

# The partial tables, made by GNU parallel in local jobs, merged.
parallel -j8 "'$bin'" --list --partial {} '>' {/}.part ::: corpus/*.txt ||
  fail "parallel: status $?"
[ "$(ls ./*.part | wc -l)" = 1000 ] || fail "parallel made $(ls ./*.part | wc -l) partial tables"
"$bin" --merge ./*.part >merged 2>merged.err || fail "--merge: status $?"
cmp -s whole merged || fail "the merged listing differs from --list over the corpus"
cmp -s whole.err merged.err || fail "the merged totals differ: $(cat merged.err)"

# Stacked: ten groups merged into partial tables, then those merged.
parallel -j8 "'$bin' --merge --partial doc0{}*.txt.part > group{}.part" ::: 0 1 2 3 4 5 6 7 8 9 ||
  fail "group merges: status $?"
"$bin" --merge group*.part >tree 2>/dev/null || fail "merging the groups: status $?"
cmp -s whole tree || fail "merging the merged groups differs from --list"

# Several files in one --list, one of them missing: named, the others
# counted, status 1.
"$bin" --list corpus/doc0000.txt missing.txt corpus/doc0001.txt >two 2>two.err
[ $? = 1 ] || fail "a missing file among several: status not 1"
grep -q "missing.txt" two.err || fail "the missing file is not named: $(cat two.err)"
"$bin" --merge doc0000.txt.part doc0001.txt.part >pair 2>/dev/null
cmp -s two pair || fail "the two files counted beside a missing one differ from their merge"

# Refusals: other options, not a partial table, a damaged one.
"$bin" --list --partial --no-digits corpus/doc0002.txt >nodigits.part
"$bin" --merge doc0003.txt.part nodigits.part >out 2>err
[ $? = 1 ] && grep -q "digits=no" err && [ ! -s out ] ||
  fail "mixed options are not refused by name: $(cat err)"
"$bin" --merge corpus/doc0004.txt >out 2>err
[ $? = 1 ] && grep -q "not a partial table" err || fail "a document taken for a partial table"
head -n 3 doc0005.txt.part >cut.part
"$bin" --merge cut.part >out 2>err
[ $? = 1 ] && grep -q "ends before its last line" err || fail "a cut partial table: $(cat err)"
"$bin" --merge --capacity 5 doc0005.txt.part >out 2>err
[ $? = 2 ] || fail "--merge with --capacity is not a usage error"

[ "$failures" = 0 ] && echo "all corpus checks passed"
[ "$failures" = 0 ]
