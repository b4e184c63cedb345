#!/bin/sh
# lexomat --list when memory runs out: every allocation of a small run made
# to fail in turn (a preloaded C library allocator that fails the one
# numbered N, and for every fourth N every one from N on), on threads, with
# and without a limited table, from a file and from a pipe, in the frequency
# order, and with --unicode (its parts on the plain steps). No run
# may end on a signal (an abort is status 134); every run ends with its
# full listing and status, or with status 1 and "out of memory"; and what
# a shortened run lists is what it counted: no word more often than the
# whole document has it, and totals that are the sum of the listing (and
# the words that found no room).
# Usage: lexomat_alloc_failures.sh LEXOMAT-BINARY FAILING-ALLOCATOR-LIBRARY
. "$(dirname "$0")/../support/test_preamble.sh"
lib=$2
export LC_ALL=C
cd "$dir" || exit 1

# A document of three parts' worth (parts are at least 128 KiB), a few
# hundred different words, sentence starts and capitals; and one with
# combining marks for --unicode's composition.
awk 'BEGIN {
  srand(7);
  for (i = 0; i < 9000; i++) {
    w = "w" int(rand() * rand() * 400);
    if (i % 11 == 0) w = "Name" int(rand() * 30);
    if (i % 17 == 0) printf ".  ";
    printf "%s%s", w, (i % 9 == 8 ? "\n" : " ");
  }
}' >words.txt
while [ "$(wc -c <words.txt)" -lt 400000 ]; do cat words.txt words.txt >twice && mv twice words.txt; done
printf 'cafe\314\201 Cafe\314\201 re\314\201sume\314\201 na\303\257ve\n' >marks.txt
for i in 1 2 3; do cat marks.txt marks.txt >twice && mv twice marks.txt; done

# run NAME ARGS...: one run, its input as the case says; leaves rc.
run() {
  name=$1
  shift
  if [ "$from" = pipe ]; then
    cat "$doc" | env LD_PRELOAD="$lib" "$bin" "$@" - >"$name.out" 2>"$name.err"
  else
    env LD_PRELOAD="$lib" "$bin" "$@" "$doc" >"$name.out" 2>"$name.err"
  fi
  rc=$?
}

# A listing's words, folded to lower case (threads may settle a word's
# capital otherwise when only part of it was counted), with their counts.
folded() { awk -F '\t' '{ n[tolower($2)] += $1 } END { for (w in n) print w "\t" n[w] }' "$1" | sort; }
total() { sed -n 's/^TOTAL NUMBER OF WORDS IN DOCUMENT: //p' "$1"; }

# One case, in files of its own (c.N.*): every allocation failed alone,
# and every fourth one failed with all after it.
check_case() {
  c=$1 label=$2 doc=$3 from=$4 args=$5
  # shellcheck disable=SC2086 # the arguments are words
  TEXTKIT_ALLOC_COUNT_FILE=$dir/c.$c.count run c.$c.ref $args
  wanted=$rc
  [ "$wanted" = 0 ] || [ "$wanted" = 3 ] || { fail "$label: the run without failures: status $rc"; return; }
  count=$(cat c.$c.count)
  folded c.$c.ref.out >c.$c.ref.folded
  whole=0
  for mode in one on; do
    n=1
    while [ "$n" -le "$count" ]; do
      at="$label, allocation $n ($mode)"
      if [ "$mode" = on ]; then
        # shellcheck disable=SC2086
        TEXTKIT_FAIL_ALLOC_ON=1 TEXTKIT_FAIL_ALLOC_AT=$n run c.$c.got $args
        n=$((n + 4))
      else
        # shellcheck disable=SC2086
        TEXTKIT_FAIL_ALLOC_AT=$n run c.$c.got $args
        n=$((n + 1))
      fi
      if [ "$rc" -ge 128 ]; then
        fail "$at: ended on signal $((rc - 128)): $(head -c 300 c.$c.got.err)"
        continue
      fi
      if [ "$rc" = "$wanted" ] && cmp -s c.$c.ref.out c.$c.got.out; then
        whole=$((whole + 1))
        continue
      fi
      if [ "$rc" != 1 ] || ! grep -q 'out of memory' c.$c.got.err; then
        fail "$at: status $rc without the out-of-memory message: $(head -c 300 c.$c.got.err)"
        continue
      fi
      # Shortened: what is listed was counted.
      folded c.$c.got.out >c.$c.got.folded
      extra=$(join -t "$(printf '\t')" -a 2 -e 0 -o 1.2,2.2,2.1 c.$c.ref.folded c.$c.got.folded |
        awk -F '\t' '$2 > $1 { print $3 " " $2 " > " $1 }' | head -3)
      [ -z "$extra" ] || fail "$at: listed more often than the document has it: $extra"
      t=$(total c.$c.got.err)
      if [ -n "$t" ]; then
        sum=$(awk -F '\t' '{ s += $1 } END { print s + 0 }' c.$c.got.out)
        # A word counts in the total before it is stored, as one that finds
        # the table full does: each thread's last word may be short of room.
        [ "$t" -ge "$sum" ] && [ "$t" -le $((sum + 3)) ] ||
          fail "$at: TOTAL $t, the listing sums to $sum"
      fi
    done
  done
  echo "$label: $count allocations, each failed in turn (and every fourth from there on); $whole runs gave the whole listing"
}

# The cases: LABEL|INPUT|FROM|ARGS, side by side.
cases='threads, the limited table|words.txt|file|--list --threads 3 --capacity 2900
threads, --capacity 0|words.txt|file|--list --threads 3 --capacity 0
threads, --capacity 0, a pipe|words.txt|pipe|--list --threads 3 --capacity 0
threads, a limited table, a pipe|words.txt|pipe|--list --threads 3 --capacity 2900
threads, a table that fills|words.txt|file|--list --threads 3 --capacity 150
threads, the frequency order|words.txt|file|--list --threads 3 --order frequency
--unicode|marks.txt|file|--list --unicode
--unicode on threads, a table that fills|words.txt|file|--list --unicode --threads 3 --capacity 150'
printf '%s\n' "$cases" >cases
c=0
while IFS='|' read -r label doc from args; do
  c=$((c + 1))
  (failures=0; check_case "$c" "$label" "$doc" "$from" "$args"; echo "$failures" >c.$c.failures) >c.$c.log 2>&1 &
done <cases
wait
for log in c.*.log; do cat "$log"; done
failures=$(cat c.*.failures | awk '{ s += $1 } END { print s + 0 }')
[ "$failures" = 0 ] || { echo "$failures failures"; exit 1; }
echo "all allocation failures handled"
