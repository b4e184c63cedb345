#!/usr/bin/env bash
# Checks one manual page: both formatters accept it without a warning, its
# title line carries the toolkit's version, it has the sections a reader
# looks for, and it fits an 80-column terminal.
# Usage: check_manpage.sh PAGE.1 VERSION
set -uo pipefail
export LC_ALL=C.UTF-8

page=$1 version=$2
name=$(basename "$page" .1)
status=0
fail() { echo "FAIL ($name): $*" >&2; status=1; }

[ -r "$page" ] || { echo "FAIL: cannot read $page" >&2; exit 1; }

# mandoc: any message at warning level or above is a fault.
if command -v mandoc >/dev/null; then
  out=$(mandoc -T lint -W warning "$page" 2>&1) || fail "mandoc -T lint exited $?"
  [ -z "$out" ] || fail "mandoc -T lint:"$'\n'"$out"
else
  fail "mandoc is not installed (Debian package mandoc)"
fi

# groff: -ww turns on every warning, -z formats without output; it reports
# on standard error but exits 0, so the messages themselves are the verdict.
if command -v groff >/dev/null; then
  out=$(groff -man -ww -z "$page" 2>&1) || fail "groff exited $?"
  [ -z "$out" ] || fail "groff -man -ww:"$'\n'"$out"
else
  fail "groff is not installed (Debian package groff-base)"
fi

# .TH NAME 1 DATE "textkit VERSION" "User Commands"
th=$(grep -m1 '^\.TH ' "$page")
upper=$(printf '%s' "$name" | tr '[:lower:]' '[:upper:]')
case $th in
  ".TH $upper 1 "*"\"textkit $version\""*) ;;
  *) fail "title line is '$th', wanted .TH $upper 1 DATE \"textkit $version\"" ;;
esac

# whatis and apropos read the first line after .SH NAME as "name \- summary".
first=$(awk '/^\.SH NAME$/ { getline; print; exit }' "$page")
case $first in
  "$name \\- "?*) ;;
  *) fail "NAME line is '$first', wanted '$name \\- summary'" ;;
esac

for section in NAME SYNOPSIS DESCRIPTION '"EXIT STATUS"|EXIT STATUS' '"SEE ALSO"|SEE ALSO'; do
  grep -Eq "^\.SH ($section)\$" "$page" || fail "no section ${section##*|}"
done

# man shows pages 78 columns wide on an 80-column terminal; examples are not
# filled, so a long one would run past the edge.
if command -v groff >/dev/null; then
  width=$(groff -man -Tutf8 -rLL=78n -P-cbou "$page" 2>/dev/null | wc -L)
  [ "$width" -le 78 ] || {
    fail "lines wider than 78 columns:"
    groff -man -Tutf8 -rLL=78n -P-cbou "$page" 2>/dev/null |
      while IFS= read -r line; do [ ${#line} -le 78 ] || printf '%s\n' "$line"; done >&2
  }
fi

exit $status
