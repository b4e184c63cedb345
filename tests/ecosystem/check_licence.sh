#!/usr/bin/env bash
# The licence is stated the same everywhere a user meets it: LICENSE holds
# the MIT licence with the toolkit's copyright line, and that holder and year
# stand in one line of each program's --version, in each manual page's
# COPYRIGHT section, and the README names the licence.
# Usage: check_licence.sh BIN_DIR SOURCE_DIR
set -uo pipefail
export LC_ALL=C.UTF-8

bin=$1 source=$2
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

licence=$source/LICENSE
[ -r "$licence" ] || { echo "FAIL: no LICENSE in $source" >&2; exit 1; }
[ "$(head -n1 "$licence")" = "MIT License" ] || fail "LICENSE does not start with 'MIT License'"
grep -q '^Permission is hereby granted, free of charge' "$licence" ||
  fail "LICENSE lacks the MIT licence's grant"
copyright=$(grep -m1 -E '^Copyright \(c\) [0-9]{4} the textkit developers$' "$licence") ||
  { echo "FAIL: LICENSE has no line 'Copyright (c) YEAR the textkit developers'" >&2; exit 1; }
wanted="$copyright. Released under the MIT licence."

# --version: the version line, then the licence line, once.
versionOf() {  # command...
  local out rc
  out=$("$@" </dev/null 2>/dev/null); rc=$?
  [ "$rc" = 0 ] || fail "$*: exit status $rc"
  [ "$(printf '%s\n' "$out" | grep -cxF "$wanted")" = 1 ] ||
    fail "$*: no line '$wanted' (once) in:"$'\n'"$out"
  [ "$(printf '%s\n' "$out" | grep -ci 'licen[cs]e')" = 1 ] ||
    fail "$*: the licence is named on more than one line:"$'\n'"$out"
}
for p in lexomat scrmeter permutix; do
  versionOf "$bin/$p" --version
done
versionOf "$bin/lexomat" --list --version

# Manual pages: a COPYRIGHT section with the same line and the licence.
for p in lexomat scrmeter permutix; do
  section=$(mandoc -T ascii "$source/man/$p.1" 2>/dev/null | sed 's/.\x08//g' |
    awk '/^[A-Z]/ { on = ($0 == "COPYRIGHT") ; next } on' | tr -s ' \n' '  ')
  [ -n "$section" ] || { fail "man/$p.1 has no COPYRIGHT section"; continue; }
  case $section in *"$copyright."*) ;; *) fail "man/$p.1 COPYRIGHT lacks '$copyright.': $section" ;; esac
  case $section in *"MIT licence"*) ;; *) fail "man/$p.1 COPYRIGHT does not name the MIT licence" ;; esac
done

grep -q 'MIT licence' "$source/README.md" || fail "README.md does not name the MIT licence"
grep -qF 'LICENSE' "$source/README.md" || fail "README.md does not point to LICENSE"

exit $status
