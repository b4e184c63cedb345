#!/usr/bin/env bash
# Loads each program's bash completion in bash, as bash-completion does, and
# checks what it offers for a table of typed lines: options by prefix, file
# names where a program reads or writes a file, nothing for values and for
# permutix's strings. The options offered must be exactly those the
# program's own --help names, and each must be one the program accepts.
# Usage: check_completion.sh BIN_DIR SOURCE_DIR
set -uo pipefail
export LC_ALL=C.UTF-8

bin=$(cd "$1" && pwd) && source=$(cd "$2" && pwd) || exit 1
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

helpers=/usr/share/bash-completion/bash_completion
[ -r "$helpers" ] ||
  { echo "FAIL: bash-completion is not installed (Debian package bash-completion)" >&2; exit 1; }

tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
# The files a completion may offer: two starting with r, a name with a blank,
# and a directory.
mkdir "$tmp/files" "$tmp/files/notes"
touch "$tmp/files/report.txt" "$tmp/files/results.out" "$tmp/files/two words.txt"

# offers PROGRAM WORD... : what the completion offers for the typed line
# "PROGRAM WORD...", the last word being the one completed ('' for a new
# one); one offer a line, sorted.
offers() {
  (cd "$tmp/files" && PATH=$bin:$PATH bash --norc --noprofile -c '
    . "$1" || exit 2
    . "$2/completions/$3" || exit 2
    shift 2
    compspec=$(complete -p "$1" 2>/dev/null) || { echo "no completion for $1" >&2; exit 2; }
    fn=$(printf "%s\n" "$compspec" | sed -E "s/.*-F ([^ ]+).*/\1/")
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
    COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    # compopt works only while readline completes; outside it says so.
    "$fn" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}" 2>/dev/null
    printf "%s\n" "${COMPREPLY[@]}"' completion "$helpers" "$source" "$@") |
    sed '/^$/d' | LC_ALL=C sort
}

# The options a program's --help names (for permutix, whose help text
# describes its strings, the two it has and its three leading words).
helpOptions() {
  case $1 in
    permutix) printf '%s\n' --dry-run --help --in-place --pairs --version ;;
    *) "$bin/$1" --help 2>/dev/null | grep -oE -- '--[a-z][a-z0-9-]*' | LC_ALL=C sort -u ;;
  esac
}

# ---- The options: exactly those of --help, and each one accepted ----
for p in lexomat scrmeter permutix; do
  wanted=$(helpOptions "$p")
  [ -n "$wanted" ] || { fail "$p --help names no option"; continue; }
  got=$(offers "$p" --)
  [ "$got" = "$wanted" ] ||
    fail "$p --<Tab> offers"$'\n'"$got"$'\n'"and --help names"$'\n'"$wanted"
  for option in --help --version; do
    printf '%s\n' "$got" | grep -qx -- "$option" || fail "$p --<Tab> lacks $option"
    "$bin/$p" "$option" </dev/null >/dev/null 2>&1 || fail "$p $option: exit status $?"
  done
done
# The options that the cases below rely on, so that a help text that
# stopped naming them shows here and not as a puzzling offer.
for option in --list --capacity --no-digits --begin; do
  helpOptions lexomat | grep -qx -- "$option" || fail "lexomat --help does not name $option"
done

# Where permutix's function offers nothing, bash must not fall back on file
# names: its compspec asks for no default completion.
compspec=$(bash --norc --noprofile -c '. "$1"; . "$2"; complete -p permutix' x \
  "$helpers" "$source/completions/permutix" 2>&1)
case $compspec in
  *"-o default"* | *"-o bashdefault"* | *"-o filenames"*)
    fail "permutix's completion falls back on file names: $compspec" ;;
  "complete -F "*" permutix") ;;
  *) fail "permutix's completion is not a function: $compspec" ;;
esac

# ---- Typed lines: the line (the last word is completed) and the offers ----
# An offer list is "|"-separated; "@options" stands for all the options.
while IFS='#' read -r line expected; do
  line=$(printf '%s' "$line" | sed 's/[[:space:]]*$//')
  expected=$(printf '%s' "$expected" | sed 's/^[[:space:]]*//; s/[[:space:]]*$//')
  [ -n "$line" ] || continue
  eval "words=($line)"
  program=${words[0]}
  if [ "$expected" = "@options" ]; then
    want=$(helpOptions "$program")
  else
    want=$(printf '%s' "$expected" | tr '|' '\n' | sed '/^$/d' | LC_ALL=C sort)
  fi
  got=$(offers "${words[@]}")
  [ "$got" = "$want" ] ||
    fail "'$line<Tab>' offers [$(printf '%s' "$got" | tr '\n' '|')], wanted [$(printf '%s' "$want" | tr '\n' '|')]"
done <<'CASES'
lexomat ''                      # notes|report.txt|results.out|two words.txt
lexomat -                       # @options
lexomat --li                    # --list
lexomat --no-d                  # --no-digits
lexomat --ver                   # --version
lexomat r                       # report.txt|results.out
lexomat --list r                # report.txt|results.out
lexomat --list tw               # two words.txt
lexomat --list ''               # notes|report.txt|results.out|two words.txt
lexomat --list --no-digits re   # report.txt|results.out
lexomat --list --capacity ''    # 
lexomat --list --begin ''       # 
lexomat --list --capacity 0 r   # report.txt|results.out
lexomat --list --cap ''         # 
lexomat --list --no-d r         # report.txt|results.out
scrmeter ''                     # notes|report.txt|results.out|two words.txt
scrmeter res                    # results.out
scrmeter --he                   # --help
scrmeter --v                    # --version
permutix ''                     # 
permutix --                     # @options
permutix --pairs --             # --dry-run|--in-place
permutix --pairs cat --         # 
permutix --in-place r           # report.txt|results.out
permutix --in-place --d         # --dry-run
permutix --in-place re --       # --
permutix --in-place re -- ''    # 
permutix --v                    # --version
permutix r                      # 
permutix '\r\n' ''              # 
permutix --help ''              # 
CASES

exit $status
