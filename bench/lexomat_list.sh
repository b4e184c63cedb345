#!/bin/sh
# The speed and peak memory of lexomat --list against two other ways of
# counting words: the pipeline  tr -cs 'A-Za-z' '\n' | sort | uniq -c  and
# a Python collections.Counter script (bench/lexomat_list_counter.py), on a
# document of 50 MiB (2000 different words) and one of 1 GiB (about a
# million different words). Prints figures; it checks nothing.
# The documents are generated once into bench/data/ (not kept in git).
# Usage: bench/lexomat_list.sh [BUILD-DIR]   (default: build/release)
# LEXOMAT_LIST_BIG_BYTES sets the size of the large document.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
data=$root/bench/data
big_bytes=${LEXOMAT_LIST_BIG_BYTES:-1073741824}

[ -x /usr/bin/time ] || { echo "GNU time (/usr/bin/time) is needed for the peak memory"; exit 1; }
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target lexomat >/dev/null
lexomat=$build/bin/lexomat

mkdir -p "$data"
small=$data/lexomat-list-50M.txt
big=$data/lexomat-list-$big_bytes.txt
# Generated to a temporary name first, so an interrupted run leaves none.
generate() {  # FILE COMMAND...
  file=$1
  shift
  [ -s "$file" ] && return 0
  echo "generating $file ..."
  "$@" >"$file.part" && mv "$file.part" "$file"
}
generate "$small" python3 "$root/bench/lexomat_gen.py" 52428800
generate "$big" python3 "$root/bench/lexomat_list_gen.py" "$big_bytes" 1000000

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
trap 'exit 1' INT TERM HUP

mib() { awk -v b="$(wc -c <"$1")" 'BEGIN { printf "%.1f", b / 1048576 }'; }

# measure LABEL DOCUMENT SHELL-COMMAND: the command reads the document on
# standard input; prints one row of the table. The peak is the command's, or
# for a pipeline whose stages record their own in $dir/stage.*, the sum of
# theirs (they run side by side; a process's peak does not include its
# children's).
measure() {
  label=$1 doc=$2 command=$3
  rm -f "$dir"/stage.*
  /usr/bin/time -f '%e %M' -o "$dir/time" sh -c "$command" <"$doc" >"$dir/out" 2>"$dir/err" ||
    echo "($label ended with status $?)"
  read -r seconds kib <"$dir/time"
  if ls "$dir"/stage.* >/dev/null 2>&1; then
    kib=$(cat "$dir"/stage.* | awk '{ s += $1 } END { print s }')
  fi
  awk -v l="$label" -v s="$seconds" -v k="$kib" -v m="$(mib "$doc")" \
      -v n="$(wc -l <"$dir/out")" \
    'BEGIN { printf "  %-44s %8.2f s %8.1f MiB/s %8.1f MiB %9d\n", l, s, (s > 0 ? m / s : 0), k / 1024, n }'
}

header() {
  echo
  echo "== $1: $(mib "$2") MiB, $(wc -l <"$2") lines"
  printf '  %-44s %10s %14s %12s %9s\n' "" "time" "speed" "peak RSS" "lines"
}

stage() { echo "/usr/bin/time -f %M -o '$dir/stage.$1'"; }
pipeline="LC_ALL=C $(stage 1) tr -cs 'A-Za-z' '\\n' | LC_ALL=C $(stage 2) sort | LC_ALL=C $(stage 3) uniq -c"
counter="python3 '$root/bench/lexomat_list_counter.py'"

header "50 MiB document, 2000 different words" "$small"
measure "lexomat --list (the 2900-word table)" "$small" "'$lexomat' --list -"
measure "lexomat --list --capacity 0 (hashed)" "$small" "'$lexomat' --list --capacity 0 -"
measure "tr | sort | uniq -c" "$small" "$pipeline"
measure "python3 collections.Counter" "$small" "$counter"

header "large document, about a million different words" "$big"
measure "lexomat --list --capacity 0 (hashed)" "$big" "'$lexomat' --list --capacity 0 -"
measure "tr | sort | uniq -c" "$big" "$pipeline"
measure "python3 collections.Counter" "$big" "$counter"

echo
echo "lexomat's lines are its different words (after its case treatment); the"
echo "others count runs of letters. The pipeline's peak RSS is the sum of its"
echo "three processes' (sort also spills to temporary files and sorts in"
echo "several threads). Target: lexomat at 50 MiB/s or more on the large"
echo "document."
