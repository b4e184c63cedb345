#!/usr/bin/env bash
# Runs what a program's manual page promises: its examples, word for word as
# the page shows them, and the exit statuses it lists. A page that drifts
# from the program fails here.
# Usage: check_documented_usage.sh PROGRAM BIN_DIR MAN_DIR VERSION
# Exits 77 (skipped) while PROGRAM is still the empty placeholder.
set -uo pipefail
export LC_ALL=C.UTF-8

program=$1 bin=$2 mandir=$3 version=$4
status=0
fail() { echo "FAIL ($program): $*" >&2; status=1; }

tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
cd "$tmp" || exit 1
export PATH="$bin:$PATH"

# The page as a reader sees it, without the overstrike of bold and italics.
page=$tmp/page.txt
mandoc -T ascii "$mandir/$program.1" | sed 's/.\x08//g' >"$page" ||
  { echo "FAIL: cannot render $program.1" >&2; exit 1; }

onPage() {  # text: must stand on the page exactly
  grep -qF -- "$1" "$page" || fail "the page does not show: $1"
}
# An example command: at a prompt, or behind the pipe symbol of one.
onPageAsCommand() {
  grep -qF -e "\$ $1" -e "| $1" "$page" || fail "the page has no example: $1"
}

# Runs COMMAND (shell text) with the bytes of printf INPUT on standard input;
# leaves out.bin, err.txt and rc.
run() {
  printf -- "$2" >in.bin
  (eval "$1") <in.bin >out.bin 2>err.txt
  rc=$?
}

[ -x "$bin/$program" ] || { echo "FAIL: no built program $bin/$program" >&2; exit 1; }

# Placeholder programs end at once with status 0 and say nothing.
placeholder() { [ -z "$("$@" </dev/null 2>&1)" ]; }

case $program in
permutix)
  placeholder permutix && { echo "permutix is not built yet"; exit 77; }

  # command on the page | input | output | replacements
  while IFS='|' read -r cmd input output tally; do
    [ -n "$cmd" ] || continue
    onPageAsCommand "$cmd"
    run "$cmd" "$input"
    printf -- "$output" | cmp -s - out.bin ||
      fail "$cmd: output $(od -An -c out.bin | tr -s ' ')"
    want=$(printf '\n%s replacements made.' "$tally")
    [ "$(cat err.txt; echo x)" = "${want}x" ] || fail "$cmd: report '$(cat err.txt)'"
    [ "$rc" = 0 ] || fail "$cmd: exit status $rc"
  done <<'CASES'
permutix '\r\n' '\0'|a\r\nb\r\nc\rd\ne\r\n|abc\rd\ne|3
permutix '\r\n' '\n'|a\r\nb\r\nc\n|a\nb\nc\n|2
permutix ERROR ERROR|ERROR x ERRORERROR\n|ERROR x ERRORERROR\n|3
permutix ' very' ''|a very every day, very\n|a every day,\n|2
permutix http:// https://|GET http://a http://b\n|GET https://a https://b\n|2
permutix 'New York' NYC|New York, New  York\n|NYC, New  York\n|1
permutix '\"' "'"|say "hi"\n|say 'hi'\n|2
permutix '\9' ,|a\tb\tc\n|a,b,c\n|2
permutix '\f' ''|p1\fp2\f|p1p2|2
permutix --pairs cat dog dog cat|the cat and the dog\n|the dog and the cat\n|2
permutix --pairs '\r\n' '\n' '\r' '\n'|a\r\nb\rc\n\r\r\n|a\nb\nc\n\n\n|4
CASES

  # The number alone, as the page's two-line example gives it.
  onPage "\$ permutix ERROR ERROR < app.log 2>&1 >/dev/null |"
  onPage "awk 'NF { print \$1 }'"
  printf 'ERROR\nok\nERROR\n' >app.log
  count=$(permutix ERROR ERROR < app.log 2>&1 >/dev/null | awk 'NF { print $1 }')
  [ "$count" = 2 ] || fail "the count-only example printed '$count'"

  # The decoding rules the page states by example: command | input | output.
  while IFS='|' read -r cmd input output; do
    [ -n "$cmd" ] || continue
    run "$cmd" "$input"
    printf -- "$output" | cmp -s - out.bin ||
      fail "$cmd: output $(od -An -c out.bin | tr -s ' ')"
  done <<'CASES'
permutix 'a b' x|a b ab|x ab
permutix 'ab"c d"ef' X|-abc def-|-X-
permutix '"\a\"b"' X|a"b \\a|X \\a
permutix '"\n"' X|n\n|X\n
permutix '\65' B|CAT|CBT
permutix '\13\10' '\1310'|a\r\nb|a\036b
permutix '\t5' X|\t5 5|X 5
permutix 'ab\0cd' X|abcd|Xcd
permutix 'a\' X|a\\b|Xb
permutix '"a' 'b"' X|a b|X
CASES

  # Editing in place as the page shows it: the files edited, the report on
  # standard error, and the dry run that changes nothing.
  cmd="permutix --in-place notes.txt todo.txt -- colour color"
  onPageAsCommand "$cmd"
  onPage "notes.txt: 3 replacements"
  printf 'colour, colours, coloured\n' >notes.txt
  printf 'nothing\n' >todo.txt
  (eval "$cmd") </dev/null >out.bin 2>err.txt
  rc=$?
  [ "$rc" = 0 ] || fail "$cmd: exit status $rc"
  [ "$(cat notes.txt)" = 'color, colors, colored' ] || fail "$cmd: notes.txt holds '$(cat notes.txt)'"
  [ "$(cat err.txt; echo x)" = $'notes.txt: 3 replacements\ntodo.txt: 0 replacements\n\n3 replacements made.x' ] ||
    fail "$cmd: report '$(cat err.txt)'"
  [ ! -s out.bin ] || fail "$cmd: wrote to standard output"
  rm -f notes.txt todo.txt
  cmd="permutix --dry-run --pairs --in-place *.txt -- cat dog dog cat"
  onPageAsCommand "$cmd"
  mkdir dry
  printf 'cat dog\n' >dry/a.txt
  printf 'dogs\n' >dry/b.txt
  (cd dry && eval "$cmd") </dev/null >out.bin 2>err.txt
  rc=$?
  [ "$rc" = 0 ] || fail "$cmd: exit status $rc"
  [ "$(cat dry/a.txt dry/b.txt)" = $'cat dog\ndogs' ] || fail "$cmd: the files changed"
  [ "$(cat err.txt; echo x)" = $'a.txt: 2 replacements\nb.txt: 1 replacements\n\n3 replacements would be made.x' ] ||
    fail "$cmd: report '$(cat err.txt)'"
  rm -rf dry

  # The README's examples, each run as it stands there:
  # command @ input file @ its bytes @ output file @ bytes wanted there.
  readme=$mandir/../README.md
  examples=$(sed -n '/^## permutix$/,/^## /p' "$readme" | sed -n '/^```sh$/,/^```$/p' |
    grep '^permutix' | sed 's/ *#.*$//')
  [ -n "$examples" ] || fail "the README shows no permutix examples"
  checked=0
  while IFS='@' read -r cmd file input outfile output; do
    [ -n "$cmd" ] || continue
    grep -qxF -- "$cmd" <<<"$examples" || fail "the README has no example: $cmd"
    case $cmd in *sponge*) command -v sponge >/dev/null || { checked=$((checked + 1)); continue; } ;; esac
    printf -- "$input" >"$file"
    (eval "$cmd") 2>err.txt
    printf -- "$output" | cmp -s - "$outfile" ||
      fail "README: $cmd: $outfile holds $(od -An -c "$outfile" | tr -s ' ')"
    checked=$((checked + 1))
  done <<'CASES'
permutix '\r\n' '\n' < dos.txt > unix.txt@dos.txt@one\r\ntwo\r\n@unix.txt@one\ntwo\n
permutix '\r\n' '\0' < in.txt > joined.txt@in.txt@one\r\ntwo\r\n@joined.txt@onetwo
permutix colour color < in.txt > out.txt@in.txt@colour, colours@out.txt@color, colors
permutix the the < book.txt > /dev/null@book.txt@the other theory@err.txt@\n3 replacements made.
permutix '\9' ',' < table.tsv > table.csv@table.tsv@a\tb\tc\n@table.csv@a,b,c\n
permutix '"\n"' N < in.txt > out.txt@in.txt@an\n@out.txt@aN\n
permutix --pairs cat dog dog cat < in.txt > out.txt@in.txt@cat dog\n@out.txt@dog cat\n
permutix --in-place notes.txt -- old new@notes.txt@old, older\n@notes.txt@new, newer\n
CASES
  [ "$checked" = "$(wc -l <<<"$examples")" ] ||
    fail "the README shows $(wc -l <<<"$examples") examples, $checked are checked here"

  # --help and --version: the asked-for text on standard output, status 0,
  # nothing read. The help text stays for every other single word.
  for option in --help --version; do
    run "permutix $option" 'input that must not be read'
    [ "$rc" = 0 ] || fail "$option: exit status $rc"
    [ -s out.bin ] || fail "$option: nothing on standard output"
    [ ! -s err.txt ] || fail "$option: wrote to standard error"
  done
  permutix --version | grep -qF "$version" || fail "--version does not give $version"
  permutix --help | grep -qF "permutix '\r\n' '\n' < dos.txt > unix.txt" ||
    fail "--help lacks the DOS-to-Unix example"
  permutix --help | grep -qF 'man permutix' || fail "--help does not name the manual"

  # Exit status 1: help text or missing quote, no input read, nothing on
  # standard output.
  for cmd in "permutix" "permutix -h" "permutix one" "permutix a b c d" \
             "permutix '' x" "permutix '\\0' x" "permutix '\"open' x" \
             "permutix --pairs a b c" "permutix --in-place -- a b" "permutix --in-place f a b" \
             "permutix --dry-run a b"; do
    run "$cmd" 'input that must not be read'
    [ "$rc" = 1 ] || fail "$cmd: exit status $rc, wanted 1"
    [ ! -s out.bin ] || fail "$cmd: wrote to standard output"
    [ -s err.txt ] || fail "$cmd: nothing on standard error"
  done
  run "permutix '\"open' x" ''
  [ "$(cat err.txt; echo x)" = $'\nMissing "x' ] || fail "missing quote message '$(cat err.txt)'"

  # Exit status 2 for --in-place: a file that fails, named; the others done.
  printf 'a\n' >good.txt
  permutix --in-place missing.txt good.txt -- a b </dev/null >/dev/null 2>err.txt
  rc=$?
  [ "$rc" = 2 ] || fail "--in-place with a missing file: exit status $rc, wanted 2"
  grep -qx 'permutix: missing.txt: No such file or directory' err.txt ||
    fail "--in-place with a missing file: message '$(cat err.txt)'"
  [ "$(cat good.txt)" = b ] || fail "--in-place with a missing file: the other file was not edited"

  # Exit status 2: a failed write, with the message and without the report.
  if [ -w /dev/full ]; then
    printf 'x' | permutix a b >/dev/full 2>err.txt
    rc=$?
    [ "$rc" = 2 ] || fail "write to /dev/full: exit status $rc, wanted 2"
    grep -q '^permutix: write error: No space left on device' err.txt ||
      fail "write to /dev/full: message '$(cat err.txt)'"
    ! grep -q 'replacements made' err.txt || fail "write to /dev/full: report written"
  fi
  ;;

lexomat)
  placeholder lexomat --help && { echo "lexomat is not built yet"; exit 77; }

  for option in --help --version; do
    out=$(lexomat $option </dev/null 2>/dev/null); rc=$?
    [ "$rc" = 0 ] || fail "$option: exit status $rc"
    [ -n "$out" ] || fail "$option: nothing on standard output"
  done
  lexomat --version </dev/null 2>/dev/null | grep -qF "$version" ||
    fail "--version does not give $version"

  # The listing for scripts is documented before it is built; until the
  # program's own help names it, only the above is checked.
  if ! lexomat --help </dev/null 2>/dev/null | grep -q -- '--list'; then
    [ $status = 0 ] || exit $status
    echo "lexomat --list is not built yet"
    exit 77
  fi

  # The example of the page, on a small report: the apostrophe at the end of
  # a word is kept, digits are not words, a proper name keeps its capital.
  onPage "\$ lexomat --list --end \"'\" --no-digits report.txt |"
  printf "Dogs' bowls and 42 cats' bowls near Paris\n" >report.txt
  lexomat --list --end "'" --no-digits report.txt >out.txt 2>err.txt
  rc=$?
  [ "$rc" = 0 ] || fail "--list example: exit status $rc: $(cat err.txt)"
  printf "1\tand\n2\tbowls\n1\tcats'\n1\tdogs'\n1\tnear\n1\tParis\n" | cmp -s - out.txt ||
    fail "--list example: listing"$'\n'"$(cat out.txt)"
  printf 'TOTAL NUMBER OF WORDS IN DOCUMENT: 7\nNUMBER OF DIFFERENT WORDS: 6\n' | cmp -s - err.txt ||
    fail "--list example: totals"$'\n'"$(cat err.txt)"

  onPage "lexomat --list - 2>/dev/null | wc -l"
  lines=$(printf 'one two two three\n' | lexomat --list - 2>/dev/null | wc -l)
  [ "$lines" = 3 ] || fail "--list -: $lines lines, wanted 3"

  # The examples of the orders and forms, on a small book.
  onPageAsCommand "lexomat --list --order frequency --top 20 book.txt"
  printf 'the cat and the dog and the bird\n' >book.txt
  lexomat --list --order frequency --top 20 book.txt >out.txt 2>/dev/null
  printf '3\tthe\n2\tand\n1\tbird\n1\tcat\n1\tdog\n' | cmp -s - out.txt ||
    fail "--order frequency example:"$'\n'"$(cat out.txt)"
  onPageAsCommand "lexomat --list --unicode --order dictionary --min 3 \\"
  lexomat --list --order dictionary --min 2 --format csv book.txt >out.txt 2>/dev/null
  printf 'frequency,word\r\n2,and\r\n3,the\r\n' | cmp -s - out.txt ||
    fail "--format csv example:"$'\n'"$(cat out.txt)"
  onPageAsCommand "lexomat --merge --order frequency --format json \\"

  # The exit statuses of the page: option | wanted status.
  while IFS='|' read -r args wanted; do
    [ -n "$args" ] || continue
    eval "lexomat $args" </dev/null >out.txt 2>err.txt
    rc=$?
    [ "$rc" = "$wanted" ] || fail "lexomat $args: exit status $rc, wanted $wanted"
    if [ "$wanted" = 2 ]; then
      [ "$(wc -l <err.txt)" = 1 ] || fail "lexomat $args: message is not one line: $(cat err.txt)"
    fi
  done <<'CASES'
--list --begin '(' --either '"' --no-digits report.txt|0
--list --capacity 0 report.txt|0
--list --capacity 5 report.txt|3
--list --bogus report.txt|2
--list --end 'a' report.txt|2
--list --end '#' report.txt|2
--list no-such-file.txt|1
CASES
  ;;

scrmeter)
  placeholder scrmeter --help && { echo "scrmeter is not built yet"; exit 77; }

  for option in --help --version; do
    out=$(scrmeter $option </dev/null 2>/dev/null); rc=$?
    [ "$rc" = 0 ] || fail "$option: exit status $rc"
    [ -n "$out" ] || fail "$option: nothing on standard output"
  done
  scrmeter --version </dev/null 2>/dev/null | grep -qF "$version" ||
    fail "--version does not give $version"
  ;;

*)
  echo "unknown program $program" >&2
  exit 1
  ;;
esac

exit $status
