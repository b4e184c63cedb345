#!/usr/bin/env bash
# The layering check against small made-up trees: a clean one passes, and
# each kind of crossing (by a folder include, an angle include, a "../"
# path, a header from the tests, the console's internals outside the
# console, a direct link, a link through another library, a link inside a
# generator expression, a link to the test support, and in lexomat a
# crossing between its rooms, or the base library reaching up) fails with a message
# that names the file or target and the rule.
# Usage: check_layering_test.sh CHECK_LAYERING.SH
set -uo pipefail
export LC_ALL=C

check=${1:?usage: check_layering_test.sh CHECK_LAYERING.SH}
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

# A tree that keeps the lines, with the link list the build would write.
clean_tree() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree"/{base,console,lexomat/{words,listing,screens},scrmeter,permutix,tests/support}
  cd "$work/tree" || exit 1
  printf '#pragma once\n' > base/io.h
  printf '#include "base/io.h"\n#include "io.h"\n' > base/io.cc
  printf '#pragma once\n#include <string>\n#include "base/io.h"\n' > console/keys.h
  printf '#pragma once\n#include "console/keys.h"\n' > console/internals.h
  printf '#include "console/internals.h"\n' > console/screen.cc
  printf '#include "console/keys.h"\n#include "keys.h"\n#include <sys/stat.h>\n' > console/keys.cc
  printf '#include "base/io.h"\n#include "lexomat/words/word.h"\n' > lexomat/words/word.cc
  printf '#pragma once\n' > lexomat/words/word.h
  printf '#include "lexomat/words/word.h"\n#include "lexomat/listing/list.h"\n' > lexomat/listing/list.cc
  printf '#pragma once\n' > lexomat/listing/list.h
  printf '#include "../words/word.h"\n#include "gtest/gtest.h"\n#include "console/keys.h"\n' \
    > lexomat/screens/intro.cc
  printf '#include "lexomat/listing/list.h"\n#include "lexomat/screens/intro.h"\n' > lexomat/main.cc
  printf '#pragma once\n' > lexomat/screens/intro.h
  printf '#include <console/keys.h>\n#include "scrmeter/meter.h"\n#include "base/io.h"\n' \
    > scrmeter/meter.cc
  printf '#pragma once\n' > scrmeter/meter.h
  printf '#include "permutix/filter.h"\n#include <cstdio>\n' > permutix/filter.cc
  printf '#pragma once\n' > permutix/filter.h
  printf '#pragma once\n' > tests/support/temp_dir.h
  cat > "$work/links" <<'EOF'
base textkit_base
console textkit_console textkit_base /usr/lib/libtinfo.so
lexomat/words lexomat_words textkit_base
lexomat/listing lexomat_listing lexomat_words
lexomat/screens lexomat_screens lexomat_words textkit_console $<LINK_ONLY:m>
lexomat lexomat lexomat_listing lexomat_screens
scrmeter scrmeter_lib textkit_console
scrmeter scrmeter scrmeter_lib
permutix permutix_lib
permutix permutix permutix_lib
tests textkit_test_headless textkit_console
tests textkit_test_console textkit_test_headless GTest::gtest
EOF
}

# The check must fail on the tree as changed, saying all of `expect`.
expect_failure() {  # what, expect...
  local what=$1; shift
  local out
  if out=$("$check" "$work/tree" "$work/links" 2>&1); then
    fail "$what: passed"
    return
  fi
  local part
  for part in "$@"; do
    case $out in *"$part"*) ;; *) fail "$what: no \"$part\" in:"$'\n'"$out" ;; esac
  done
}

clean_tree
out=$("$check" "$work/tree" "$work/links" 2>&1) || fail "clean tree: $out"

clean_tree
printf '#include "lexomat/words/word.h"\n' >> permutix/filter.cc
expect_failure "permutix including lexomat" \
  "permutix/filter.cc:3 includes lexomat/words/word.h" "permutix uses nothing of the others"

clean_tree
printf '#pragma once\n#include "scrmeter/meter.h"\n' > console/keys.h
expect_failure "console including a program" \
  "console/keys.h:2 includes scrmeter/meter.h" "the console knows no program"

# lexomat's rooms, and the base library beneath the console: a crossing of
# each direction that the rooms forbid.
while IFS='|' read -r file include message; do
  clean_tree
  printf '#include "%s"\n' "$include" >> "$file"
  expect_failure "$file including $include" "$file:" "includes $include" "$message"
done <<'EOF'
lexomat/words/word.cc|console/keys.h|lexomat's words know no screen
lexomat/words/word.cc|lexomat/listing/list.h|lexomat's words know no screen, no listing
lexomat/words/word.cc|lexomat/screens/intro.h|lexomat's words know no screen
lexomat/listing/list.cc|lexomat/screens/intro.h|lexomat's listing uses its words and no screen
lexomat/listing/list.cc|console/keys.h|lexomat's listing uses its words and no screen
lexomat/screens/intro.cc|lexomat/listing/list.h|lexomat's screens use its words and the console, not its listing
base/io.cc|console/keys.h|the base library knows no screen and no program
base/io.cc|lexomat/words/word.h|the base library knows no screen and no program
EOF

clean_tree
printf '#include "../listing/list.h"\n' >> lexomat/screens/intro.cc
expect_failure "lexomat's screens reaching the listing by ../" \
  "lexomat/screens/intro.cc:4 includes lexomat/listing/list.h" "not its listing"

clean_tree
sed -i 's/^lexomat\/words lexomat_words textkit_base$/& textkit_console/' "$work/links"
expect_failure "lexomat's words linking the console" \
  "lexomat_words (lexomat/words) links textkit_console (console)" \
  "lexomat_listing (lexomat/listing) links textkit_console (console)"

clean_tree
printf '#include <scrmeter/meter.h>\n' >> lexomat/main.cc
expect_failure "lexomat including scrmeter in angle brackets" \
  "lexomat/main.cc:3 includes scrmeter/meter.h" "nothing of the other programs"

clean_tree
printf '#include "../../scrmeter/meter.h"\n' >> lexomat/screens/intro.cc
expect_failure "lexomat reaching scrmeter by ../" "lexomat/screens/intro.cc:4 includes scrmeter/meter.h"

clean_tree
printf '  #  include "tests/support/temp_dir.h"\n' >> scrmeter/meter.cc
expect_failure "product code including a test header" "scrmeter/meter.cc:4 includes tests/support/temp_dir.h"

clean_tree
printf '#include "console/internals.h"\n' >> lexomat/screens/intro.cc
expect_failure "a program including the console's internals" \
  "lexomat/screens/intro.cc:4 includes console/internals.h" "only the console's own sources"

clean_tree
sed -i 's/^permutix permutix_lib$/permutix permutix_lib textkit_console/' "$work/links"
expect_failure "permutix linking the console" \
  "permutix_lib (permutix) links textkit_console (console)" \
  "permutix (permutix) links textkit_console (console)"

clean_tree
sed -i 's/^console textkit_console .*/console textkit_console $<LINK_ONLY:scrmeter_lib>/' "$work/links"
expect_failure "the console linking a program's library" \
  "textkit_console (console) links scrmeter_lib (scrmeter)" \
  "lexomat_screens (lexomat/screens) links scrmeter_lib (scrmeter)"

clean_tree
sed -i 's/^scrmeter scrmeter_lib textkit_console$/& textkit_test_console/' "$work/links"
expect_failure "a program linking the test support" \
  "scrmeter_lib (scrmeter) links textkit_test_console (tests)" \
  "scrmeter (scrmeter) links textkit_test_headless (tests)" \
  "the test support is for tests alone"

clean_tree
rm -r permutix
expect_failure "a product folder missing" "no folder"

clean_tree
out=$("$check" "$work/tree" "$work/no-such-list" 2>&1) && fail "a missing link list: passed"

[ $status -eq 0 ] && echo "The layering check finds every crossing it is shown."
exit $status
