#!/usr/bin/env bash
# Checks that every CTest name is one a person can read in the test run:
# printable ASCII only, no value dumped by GoogleTest ("GetParam() = ...",
# "16-byte object <...>"), no numbered case of a table test (".../3": give
# the cases names), and at most 160 characters, since CTest pads every
# line of its report to the longest name. Every name starts with its area
# and a dot (console., lexomat., scrmeter., permutix., ...), so that
# `ctest -R '^lexomat\.'` selects one program's tests.
# Usage: check_test_names.sh CTEST BUILD_DIR
#        check_test_names.sh --names FILE   (one name a line; for its own test)
set -uo pipefail
export LC_ALL=C

if [ "${1:-}" = "--names" ]; then
  names=$(cat "${2:?--names needs a file}") || exit 1
else
  ctest=${1:?usage: check_test_names.sh CTEST BUILD_DIR} build=${2:?no build directory}
  listing=$("$ctest" --test-dir "$build" -N) || { echo "FAIL: $ctest -N failed" >&2; exit 1; }
  names=$(printf '%s\n' "$listing" | sed -n 's/^ *Test *#[0-9]*: //p')
  [ -n "$names" ] || { echo "FAIL: no tests listed in $build" >&2; exit 1; }
fi

status=0
report() {  # what, names...
  local what=$1; shift
  [ -n "$1" ] || return 0
  echo "FAIL: $what:" >&2
  printf '%s\n' "$@" | head -10 | cat -v | sed 's/^/  /' >&2
  status=1
}
report "names with bytes other than printable ASCII" \
  "$(printf '%s\n' "$names" | grep -a '[^ -~]')"
report "names holding a value as GoogleTest prints it (give the case a name)" \
  "$(printf '%s\n' "$names" | grep -a -E 'GetParam\(\)|-byte object')"
report "numbered cases of a table test (give each case a name)" \
  "$(printf '%s\n' "$names" | grep -a -E '/[0-9]+$')"
areas='base|console|lexomat|scrmeter|permutix|support|structure|ecosystem|reliability'
report "names without their area first ($areas, then a dot)" \
  "$(printf '%s\n' "$names" | grep -a -v -E "^($areas)\.")"
report "names longer than 160 characters" \
  "$(printf '%s\n' "$names" | awk 'length > 160')"

[ $status -eq 0 ] && echo "Every test name is readable."
exit $status
