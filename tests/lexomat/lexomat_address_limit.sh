#!/bin/sh
# lexomat --list under a limit on its address space (ulimit -v in a child
# shell): at the least limit where one thread lists a document of many
# different words (and an eighth more), the default threads list it too,
# the same listing; from
# a pipe, which cannot be read again, the run lists it or ends with the
# out-of-memory notice over what it counted, never an empty listing.
# Usage: lexomat_address_limit.sh LEXOMAT-BINARY
. "$(dirname "$0")/../support/test_preamble.sh"
export LC_ALL=C
cd "$dir" || exit 1

# 400000 different words, then common ones: a few MiB.
awk 'BEGIN {
  srand(3);
  for (i = 0; i < 400000; i++) printf "w%d%s", i * 7919 % 1000003, (i % 10 == 9 ? "\n" : " ");
  for (i = 0; i < 200000; i++) printf "w%d%s", int(rand() * 1000), (i % 10 == 9 ? "\n" : " ");
}' >doc.txt

# limited KIB ARGS...: lexomat --list ARGS under the limit; leaves rc.
limited() {
  kib=$1
  shift
  (ulimit -v "$kib" && exec "$bin" --list "$@") >out 2>err
  rc=$?
}

for capacity in 0 600000; do
  "$bin" --list --threads 1 --capacity "$capacity" doc.txt >ref 2>/dev/null ||
    { fail "capacity $capacity: no listing without a limit"; continue; }
  # The least limit (to 256 KiB) where one thread lists it.
  lo=8192
  hi=1048576
  while [ $((hi - lo)) -gt 256 ]; do
    mid=$(((lo + hi) / 2))
    limited "$mid" --threads 1 --capacity "$capacity" doc.txt
    if [ "$rc" = 0 ] && cmp -s ref out; then hi=$mid; else lo=$mid; fi
  done
  # An eighth more room than one thread's least: the threads kept for the
  # listing keep their stacks (a quarter of a megabyte each) while one
  # thread reads again, and their runs leave the heap laid out as one
  # thread's never is.
  hi=$((hi + hi / 8))
  for threads in "" "--threads 2" "--threads 4"; do
    # shellcheck disable=SC2086 # the option is words
    limited "$hi" $threads --capacity "$capacity" doc.txt
    [ "$rc" = 0 ] && cmp -s ref out ||
      fail "capacity $capacity, ${threads:-the default threads} at $hi KiB: status $rc, $(tail -1 err)"
    # shellcheck disable=SC2086
    (ulimit -v "$hi" && exec "$bin" --list $threads --capacity "$capacity" -) <doc.txt >out 2>err
    rc=$?
    if [ "$rc" = 0 ] && cmp -s ref out; then continue; fi
    grep -q 'out of memory.*the listing covers only the part' err && [ -s out ] ||
      fail "capacity $capacity, ${threads:-the default threads} from a pipe at $hi KiB: status $rc, $(wc -l <out) lines, $(tail -1 err)"
  done
  echo "capacity $capacity: the threads list the document in $hi KiB of address space"
done

[ "$failures" = 0 ] || { echo "$failures failures"; exit 1; }
echo "the threads list what one thread lists"
