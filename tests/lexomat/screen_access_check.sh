#!/bin/sh
# lexomat reaches the screen only through lexomat/screen_text (its 1-based
# helpers): no other file of the folder but main.cc (the wiring) includes
# the console's text output or calls a console service by name. Key codes,
# the read and write loops and the character conversions are no screen
# access and stay allowed.
#
#   screen_access_check.sh LEXOMAT_DIR     check the folder
#   screen_access_check.sh --self-test     show it a crossing of each kind
set -u

allowed='scanCode|charCode|readSome|writeAll|cp437ToUnicode|decodeUtf8|displayWidth'

check() {  # dir; prints each crossing, fails when there is one
  dir=$1
  [ -d "$dir" ] || { echo "no folder $dir"; return 2; }
  found=0
  for f in "$dir"/*.cc "$dir"/*.h; do
    [ -e "$f" ] || continue
    case $(basename "$f") in screen_text.cc|screen_text.h|main.cc) continue ;; esac
    if grep -n '#include "console/text_output.h"' "$f"; then
      echo "$f: includes the console's text output; use lexomat/screen_text.h"
      found=1
    fi
    calls=$(grep -nE 'console::[a-z][A-Za-z0-9]*[[:space:]]*\(' "$f" |
            grep -vE "console::($allowed)[[:space:]]*\(")
    if [ -n "$calls" ]; then
      echo "$calls" | sed "s|^|$f:|"
      echo "$f: calls a console service; use lexomat/screen_text.h"
      found=1
    fi
  done
  return $found
}

if [ "${1:-}" = "--self-test" ]; then
  tmp=$(mktemp -d) || exit 1
  trap 'rm -rf "$tmp"' EXIT
  status=0
  mkdir "$tmp/clean" "$tmp/include" "$tmp/call"
  printf '#include "lexomat/screen_text.h"\nint k = console::scanCode(1);\n' >"$tmp/clean/a.cc"
  printf 'void f() { console::writeText(con, "x"); }\n' >"$tmp/clean/main.cc"
  printf '#include "console/text_output.h"\n' >"$tmp/include/a.cc"
  printf 'void f() { console::clearScreen(*a.con); }\n' >"$tmp/call/a.h"
  check "$tmp/clean" >/dev/null || { echo "a clean folder failed"; status=1; }
  for kind in include call; do
    if check "$tmp/$kind" >/dev/null; then
      echo "the $kind crossing was not found"
      status=1
    fi
  done
  exit $status
fi
check "${1:?usage: screen_access_check.sh LEXOMAT_DIR | --self-test}"
