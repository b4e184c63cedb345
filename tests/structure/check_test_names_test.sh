#!/usr/bin/env bash
# The test-name check against made-up lists: readable names pass, and each
# kind of unreadable name fails on its own.
# Usage: check_test_names_test.sh CHECK_TEST_NAMES.SH
set -uo pipefail
export LC_ALL=C

check=${1:?usage: check_test_names_test.sh CHECK_TEST_NAMES.SH}
status=0

good='console.Decoder.UnknownSequencesAreDroppedWhole
console.Terminals/Sequences.DecodeToOneKey/ctrlPgUp
base.Values/Numbers.IntegerAndField/value_minus7
permutix.Table/DecodeCaseTest.DecodesAsExpected/a multiple of 256 is a NUL too
lexomat.end_to_end'
"$check" --names <(printf '%s\n' "$good") >/dev/null 2>&1 ||
  { echo "FAIL: readable names refused" >&2; status=1; }

long=$(printf 'Suite.Test/%0150d' 0 | tr 0 x)
for bad in $'console.Keys/Sequences.Decode/\x1b[A' \
           'console.Items/WriteRules.PlacesTextAndCursor/plain  # GetParam() = 88-byte object <0B-39 16-A0>' \
           'console.Values/Numbers.IntegerAndField/72-byte object <00-00 00-00>' \
           'console.Values/Numbers.IntegerAndField/3' \
           'lexomat_end_to_end' \
           'Decoder.UnknownSequencesAreDroppedWhole' \
           'lexomatic.list' \
           "console.$long"; do
  if "$check" --names <(printf '%s\n%s\n' "$good" "$bad") >/dev/null 2>&1; then
    echo "FAIL: passed with: $bad" | cat -v >&2
    status=1
  fi
done

[ $status -eq 0 ] && echo "The test-name check refuses every unreadable name it is shown."
exit $status
