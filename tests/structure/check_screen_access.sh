#!/bin/sh
# Each program reaches the screen and the keyboard through one gate of its
# own: lexomat through lexomat/screens/screen_text (its 1-based helpers),
# scrmeter through scrmeter/screen_access. No other file of the program but
# the wiring (main.cc, or the program.cc a thin main calls) includes the console's output or terminal headers or
# calls a console service by name, and none hides the console behind a
# namespace alias, a using-directive or a using-declaration of a service.
# The pure helpers (key codes, the character conversions, widths) are no
# screen access and stay allowed; so are the console's types.
#
#   check_screen_access.sh lexomat|scrmeter PROGRAM_DIR   check a program
#   check_screen_access.sh --self-test                    a crossing of each kind
set -u

gate_of() {
  case $1 in
    lexomat) echo "screen_text" ;;
    scrmeter) echo "screen_access" ;;
  esac
}
# The services each program may call by name outside its gate.
allowed_of() {
  case $1 in
    lexomat) echo 'scanCode|charCode|cp437ToUnicode|displayWidth' ;;
    scrmeter) echo 'scanCode|charCode|cp437ToUnicode|unicodeToCp437|displayWidth|addMark|markCount|appendMarks|pcColourOfAnsi' ;;
  esac
}
# The console headers that are screen access.
headers='console/(text_output|terminal|backend)\.h'

check() {  # program, dir; prints each crossing, fails when there is one
  program=$1 dir=$2
  [ -d "$dir" ] || { echo "no folder $dir"; return 2; }
  gate=$(gate_of "$program") allowed=$(allowed_of "$program")
  found=0
  for f in $(find "$dir" -type f \( -name '*.cc' -o -name '*.h' \) | sort); do
    case $(basename "$f") in "$gate.cc" | "$gate.h" | main.cc | program.cc) continue ;; esac
    if grep -nE "#[[:space:]]*include[[:space:]]*[\"<]$headers" "$f"; then
      echo "$f: includes a console screen header; use the program's $gate.h"
      found=1
    fi
    calls=$(grep -nE 'console::[a-z][A-Za-z0-9]*[[:space:]]*\(' "$f" |
            grep -vE "console::($allowed)[[:space:]]*\(")
    if [ -n "$calls" ]; then
      echo "$calls" | sed "s|^|$f:|"
      echo "$f: calls a console service; use the program's $gate.h"
      found=1
    fi
    hidden=$(grep -nE 'namespace[[:space:]]+[A-Za-z_][A-Za-z0-9_]*[[:space:]]*=[[:space:]]*(::)?console\b|using[[:space:]]+namespace[[:space:]]+(::)?console\b' "$f"
             grep -nE 'using[[:space:]]+(::)?console::[a-z][A-Za-z0-9]*[[:space:]]*;' "$f" |
               grep -vE "console::($allowed)[[:space:]]*;")
    if [ -n "$hidden" ]; then
      echo "$hidden" | sed "s|^|$f:|"
      echo "$f: reaches the console under another name; use the program's $gate.h"
      found=1
    fi
  done
  return $found
}

if [ "${1:-}" = "--self-test" ]; then
  tmp=$(mktemp -d) || exit 1
  trap 'rm -rf "$tmp"' EXIT
  status=0
  for program in lexomat scrmeter; do
    gate=$(gate_of "$program")
    base="$tmp/$program"
    mkdir -p "$base/clean/sub" "$base/include" "$base/call/sub" "$base/alias" \
      "$base/using" "$base/declaration"
    printf '#include "console/keys.h"\nusing console::Cell;\nint k = console::scanCode(1);\n' \
      >"$base/clean/sub/a.cc"
    printf '#include "console/text_output.h"\nvoid f() { console::writeText(con, "x"); }\n' \
      >"$base/clean/sub/$gate.cc"
    printf 'void f() { console::writeText(con, "x"); }\n' >"$base/clean/main.cc"
    printf '#include "console/text_output.h"\n' >"$base/include/a.cc"
    printf 'void f() { console::clearScreen(*a.con); }\n' >"$base/call/sub/a.h"
    printf 'namespace c = console;\nvoid f() { c::clearScreen(con); }\n' >"$base/alias/a.cc"
    printf 'using namespace ::console;\nvoid f() { clearScreen(con); }\n' >"$base/using/a.cc"
    printf 'using console::putChar;\nvoid f() { putChar(con, 1, 1); }\n' >"$base/declaration/a.cc"
    check "$program" "$base/clean" >/dev/null || { echo "$program: a clean folder failed"; status=1; }
    for kind in include call alias using declaration; do
      if check "$program" "$base/$kind" >/dev/null; then
        echo "$program: the $kind crossing was not found"
        status=1
      fi
    done
  done
  exit $status
fi
check "${1:?usage: check_screen_access.sh lexomat|scrmeter DIR | --self-test}" \
  "${2:?usage: check_screen_access.sh lexomat|scrmeter DIR | --self-test}"
