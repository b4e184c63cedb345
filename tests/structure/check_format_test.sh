#!/usr/bin/env bash
# The format check against a made-up tree: a formatted file passes, a
# misformatted one fails with its name, and a tree without .clang-format or
# without sources is an error, never a pass.
# Usage: check_format_test.sh CHECK_FORMAT.SH [CLANG_FORMAT]
set -uo pipefail
export LC_ALL=C

check=${1:?usage: check_format_test.sh CHECK_FORMAT.SH [CLANG_FORMAT]}
clang_format=${2:-clang-format}
tmp=$(mktemp -d) || exit 2
trap 'rm -rf "$tmp"' EXIT
status=0

mkdir -p "$tmp/tree/console"
printf 'BasedOnStyle: Google\nColumnLimit: 100\n' >"$tmp/tree/.clang-format"
printf 'int f(int x) { return x + 1; }\n' >"$tmp/tree/console/good.cc"
"$check" "$tmp/tree" "$clang_format" >/dev/null 2>&1 ||
  { echo "FAIL: a formatted tree was refused" >&2; status=1; }

printf 'int  g( int x ){return x;}\n' >"$tmp/tree/console/bad.cc"
out=$("$check" "$tmp/tree" "$clang_format" 2>&1) &&
  { echo "FAIL: a misformatted file passed" >&2; status=1; }
grep -q 'not formatted: console/bad.cc' <<<"$out" ||
  { echo "FAIL: the message does not name the file: $out" >&2; status=1; }

rm "$tmp/tree/.clang-format"
"$check" "$tmp/tree" "$clang_format" >/dev/null 2>&1 &&
  { echo "FAIL: a tree without .clang-format passed" >&2; status=1; }

mkdir -p "$tmp/empty"
printf 'BasedOnStyle: Google\n' >"$tmp/empty/.clang-format"
"$check" "$tmp/empty" "$clang_format" >/dev/null 2>&1 &&
  { echo "FAIL: a tree without sources passed" >&2; status=1; }

[ $status -eq 0 ] && echo "The format check refuses what is not formatted."
exit $status
