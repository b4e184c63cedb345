#!/bin/sh
# The tree keeps to the README's error convention (its Layout, "Errors"):
# a failure's message leaves a function through `std::string* err`, never
# through a string reference or a pointer of another name; an errno leaves
# one through `int* error` only from the descriptor primitives of base/io;
# and std::bad_alloc is caught only where the README names it: in lexomat's
# words (a reading, a sort or a worker turning a shortage into the
# out-of-memory code or into fewer threads) and where lexomat's runs end
# (program.cc, the listing's list_run.cc, the screens' driver.cc).
#
#   check_errors.sh ROOT         check base/, console/, scrmeter/ and lexomat/
#   check_errors.sh --self-test  a clean tree and a crossing of each kind
set -u

# A message out-parameter under another form: a non-const string reference,
# or a string pointer of another name.
message_ref='(^|[^[:alnum:]_])std::string[[:space:]]*&[[:space:]]*(err|error|errors|why|problem|message|reason)[[:space:]]*[,)]'
const_ref='const[[:space:]]+std::string[[:space:]]*&'
message_ptr='std::string[[:space:]]*\*[[:space:]]*(error|errors|why|problem|message|reason)[[:space:]]*[,)]'
errno_out='(^|[^[:alnum:]_])int[[:space:]]*[*&][[:space:]]*(err|error|errnum|errorNumber)[[:space:]]*[,)]'
bad_alloc_catch='catch[[:space:]]*\([[:space:]]*(const[[:space:]]+)?std::bad_alloc'

check() {  # root; prints each crossing, fails when there is one
  root=$1
  found=0
  for dir in base console scrmeter lexomat; do
    [ -d "$root/$dir" ] || { echo "no folder $root/$dir"; return 2; }
  done
  for f in $(cd "$root" && find base console scrmeter lexomat -type f \( -name '*.cc' -o -name '*.h' \) | sort); do
    path="$root/$f"
    hits=$(grep -nE "$message_ref" "$path" | grep -vE "$const_ref[[:space:]]*(err|error|errors|why|problem|message|reason)[[:space:]]*[,)]"
           grep -nE "$message_ptr" "$path")
    if [ -n "$hits" ]; then
      echo "$hits" | sed "s|^|$f:|"
      echo "$f: a failure's message goes out through std::string* err (README, Layout)"
      found=1
    fi
    case $f in
      base/io.h | base/io.cc) ;;
      *)
        if grep -nE "$errno_out" "$path" | sed "s|^|$f:|" | grep .; then
          echo "$f: only base/io's primitives hand out an errno in int* error (README, Layout)"
          found=1
        fi
        ;;
    esac
    case $f in
      lexomat/words/* | lexomat/program.cc | lexomat/listing/list_run.cc | lexomat/screens/driver.cc) ;;
      *)
        if grep -nE "$bad_alloc_catch" "$path" | sed "s|^|$f:|" | grep .; then
          echo "$f: std::bad_alloc is caught only at the places the README names"
          found=1
        fi
        ;;
    esac
  done
  return $found
}

if [ "${1:-}" = "--self-test" ]; then
  tmp=$(mktemp -d) || exit 1
  trap 'rm -rf "$tmp"' EXIT
  status=0
  make_clean() {  # a tree that keeps to the convention
    rm -rf "$tmp/tree"
    mkdir -p "$tmp/tree/base" "$tmp/tree/console" "$tmp/tree/scrmeter" \
      "$tmp/tree/lexomat/words" "$tmp/tree/lexomat/listing" "$tmp/tree/lexomat/screens"
    printf 'bool writeAll(int fd, std::string_view bytes, int* error);\n' >"$tmp/tree/base/io.h"
    printf 'bool openThing(const std::string& name, std::string* err);\n' >"$tmp/tree/console/a.h"
    printf 'void complain(const std::string& message);\nvoid say(const std::string &why);\n' \
      >"$tmp/tree/scrmeter/a.cc"
    printf 'bool deliver(std::vector<std::string>* errs);\nint count(int* errors_seen);\n' \
      >"$tmp/tree/scrmeter/b.h"
    printf 'try { f(); } catch (const std::bad_alloc&) { return kOutOfMemory; }\n' \
      >"$tmp/tree/lexomat/words/path.cc"
    printf 'try { f(); } catch (const std::bad_alloc&) { return 2; }\n' \
      >"$tmp/tree/lexomat/listing/list_run.cc"
  }
  make_clean
  check "$tmp/tree" >/dev/null || { echo "a clean tree failed"; check "$tmp/tree"; status=1; }
  # Each crossing: the file, then its text.
  while IFS='|' read -r file text; do
    make_clean
    printf '%s\n' "$text" >>"$tmp/tree/$file"
    if check "$tmp/tree" >/dev/null; then
      echo "not found: $file: $text"
      status=1
    fi
  done <<'EOF'
console/a.h|bool parse(std::string_view text, std::string& error);
console/a.h|bool parse(std::string_view text, std::string &err, int flags);
scrmeter/a.cc|bool parse(std::string_view text, std::string* why);
lexomat/listing/b.h|bool readTable(int fd, int* error);
scrmeter/b.h|int readFile(const char* name, int& err);
base/utf8.cc|bool decode(int* errnum);
scrmeter/a.cc|try { f(); } catch (const std::bad_alloc&) { }
lexomat/listing/list_merge.cc|} catch (std::bad_alloc&) {
EOF
  exit $status
fi
check "${1:?usage: check_errors.sh ROOT | --self-test}"
