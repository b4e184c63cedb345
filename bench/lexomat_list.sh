#!/bin/sh
# The speed and peak memory of lexomat --list, on one thread and on every
# core, against other ways of counting words: the pipeline
# tr -cs 'A-Za-z' '\n' | sort | uniq -c, a Python collections.Counter script
# (bench/lexomat_list_counter.py), wc -w and, as the yardstick of one
# thread, the plain counter of bench/lexomat_list_plain.cc (runs of letters
# and digits, lower-cased, hashed) and, for --unicode, its UTF-8 form
# bench/lexomat_list_plain_utf8.cc (decoded, iswalnum, towlower, hashed), on a document of 50 MiB (2000
# different words), the same one paragraph a line, and two of 1 GiB (2000,
# and about a million different words), on the last of which the frequency
# and the dictionary order are timed beside the alphabetical listing;
# --unicode on European, Japanese, Chinese and Thai text of 20 MiB (or as
# LEXOMAT_LIST_UNICODE_MIB says), on one thread and on every core.
# Prints figures; it checks nothing.
# The documents are generated once into bench/data/ (not kept in git).
# Usage: bench/lexomat_list.sh [BUILD-DIR]   (default: build/release)
# LEXOMAT_LIST_ONLY=files runs only the blocks of many files,
# LEXOMAT_LIST_ONLY=unicode only those of --unicode.
# LEXOMAT_LIST_BIG_BYTES sets the size of the large document,
# LEXOMAT_LIST_UNICODE_MIB that of each document of today's text (20 MiB:
# on every core a run then takes a few hundredths of a second, near what
# the clock tells apart).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
data=$root/bench/data
big_bytes=${LEXOMAT_LIST_BIG_BYTES:-1073741824}
unicode_mib=${LEXOMAT_LIST_UNICODE_MIB:-20}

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
# LEXOMAT_LIST_ONLY=files: only the blocks of many files; unicode: only
# those of --unicode.
only=${LEXOMAT_LIST_ONLY:-}
if [ -z "$only" ]; then
generate "$small" python3 "$root/bench/lexomat_gen.py" 52428800
paragraphs=$data/lexomat-list-50M-paragraphs.txt
generate "$paragraphs" python3 "$root/bench/lexomat_gen.py" 52428800 740
generate "$big" python3 "$root/bench/lexomat_list_gen.py" "$big_bytes" 1000000
big2000=$data/lexomat-list-2000w-$big_bytes.txt
generate "$big2000" python3 "$root/bench/lexomat_gen.py" "$big_bytes"
fi
if [ "$only" != files ]; then
# Today's text (--unicode): European, and the scripts written without
# spaces, whose tokens go through the word-break step ($unicode_mib MiB each).
european=$data/lexomat-list-european-${unicode_mib}M.txt
generate "$european" sh -c "python3 '$root/bench/lexomat_gen.py' $((unicode_mib * 1048576)) |
  python3 '$root/bench/lexomat_utf8.py'"
for script in ja zh th; do
  generate "$data/lexomat-list-$script-${unicode_mib}M.txt" python3 "$root/bench/lexomat_unspaced.py" \
    $script "$unicode_mib"
done
fi

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
trap 'exit 1' INT TERM HUP
plain=$dir/plain-counter
${CXX:-c++} -std=c++20 -O2 -o "$plain" "$root/bench/lexomat_list_plain.cc"
plain_utf8=$dir/plain-utf8-counter
${CXX:-c++} -std=c++20 -O2 -o "$plain_utf8" "$root/bench/lexomat_list_plain_utf8.cc"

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
    'BEGIN { printf "  %-58s %8.2f s %8.1f MiB/s %8.1f MiB %9d\n", l, s, (s > 0 ? m / s : 0), k / 1024, n }'
}

header() {
  echo
  echo "== $1: $(mib "$2") MiB, $(wc -l <"$2") lines"
  printf '  %-58s %10s %14s %12s %9s\n' "" "time" "speed" "peak RSS" "lines"
}

stage() { echo "/usr/bin/time -f %M -o '$dir/stage.$1'"; }
pipeline="LC_ALL=C $(stage 1) tr -cs 'A-Za-z' '\\n' | LC_ALL=C $(stage 2) sort | LC_ALL=C $(stage 3) uniq -c"
counter="python3 '$root/bench/lexomat_list_counter.py'"
words="LC_ALL=C wc -w"

# lexomat's rows: ROUNDS rounds, the commands taking turns within each
# round (the machine is shared: the median of interleaved rounds), each
# row the median time with that run's peak memory; the medians also in
# $dir/median.N. A row whose ARGS are "plain" runs the plain counter in the
# same rounds, "plain-utf8" its UTF-8 form. Then the peers, once. A DOCUMENT that is a directory stands
# for its files (*.txt): lexomat is given them all, the plain counter reads
# them through cat.
rounds=${LEXOMAT_LIST_ROUNDS:-3}
# lexomat_rows DOCUMENT LABEL|ARGS ...
lexomat_rows() {
  doc=$1
  shift
  if [ -d "$doc" ]; then
    inputs="'$doc'/*.txt" stdin=/dev/null size=$(du -sm --apparent-size "$doc" | cut -f1)
  else
    inputs=- stdin=$doc size=$(mib "$doc")
  fi
  i=0
  for row in "$@"; do i=$((i + 1)); : >"$dir/row.$i"; done
  r=0
  while [ "$r" -lt "$rounds" ]; do
    r=$((r + 1))
    i=0
    for row in "$@"; do
      i=$((i + 1))
      args=${row#*|}
      command="'$lexomat' --list --no-progress $args $inputs"
      if [ "$args" = plain ] || [ "$args" = plain-utf8 ]; then
        counter_program=$plain
        [ "$args" = plain-utf8 ] && counter_program=$plain_utf8
        command="'$counter_program'"
        [ -d "$doc" ] && command="cat $inputs | '$counter_program'"
      fi
      /usr/bin/time -f '%e %M' -o "$dir/time" sh -c "$command" \
        <"$stdin" >"$dir/out" 2>"$dir/err" || echo "(run ended with status $?)"
      echo "$(cat "$dir/time") $(wc -l <"$dir/out")" >>"$dir/row.$i"
    done
  done
  i=0
  for row in "$@"; do
    i=$((i + 1))
    sort -n "$dir/row.$i" | awk -v l="${row%%|*}" -v m="$size" -v n="$rounds" '
      { t[NR] = $1; k[NR] = $2; lines[NR] = $3 }
      END { h = int((NR + 1) / 2);
            printf "  %-58s %8.2f s %8.1f MiB/s %8.1f MiB %9d\n", l " (median of " n ")",
                   t[h], (t[h] > 0 ? m / t[h] : 0), k[h] / 1024, lines[h] }'
    sort -n "$dir/row.$i" | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }' >"$dir/median.$i"
  done
}

# ratio I J: row I's median time over row J's.
ratio() { awk -v a="$(cat "$dir/median.$1")" -v b="$(cat "$dir/median.$2")" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

cores=$(nproc)
if [ -z "$only" ]; then
header "50 MiB document, 2000 different words" "$small"
lexomat_rows "$small" \
  "lexomat --list, 1 thread, the 2900-word table|--threads 1 --capacity 2900" \
  "lexomat --list, 1 thread, --capacity 0|--threads 1 --capacity 0" \
  "lexomat --list, $cores threads, the 2900-word table|--capacity 2900" \
  "lexomat --list, $cores threads, --capacity 0|--capacity 0" \
  "plain counter (C++), 1 thread|plain"
measure "tr | sort | uniq -c" "$small" "$pipeline"
measure "python3 collections.Counter" "$small" "$counter"
measure "wc -w" "$small" "$words"

# The same text one paragraph a line (about 740 characters): lines of
# several pieces must read on every core as short ones do.
header "50 MiB document, one paragraph a line" "$paragraphs"
lexomat_rows "$paragraphs" \
  "lexomat --list, 1 thread, --capacity 0|--threads 1 --capacity 0" \
  "lexomat --list, $cores threads, --capacity 0|--capacity 0" \
  "plain counter (C++), 1 thread|plain"

fi

if [ "$only" != files ]; then
# --unicode on one thread and on every core: European text against the
# plain UTF-8 counter (the target: one thread at least as fast), and
# Japanese, Chinese and Thai, cut into words by ICU's word break iterator;
# every core against its own one thread (the target: at least 7x on 15
# cores). The load average tells how busy the shared machine was.
for text in european ja zh th; do
  doc=$data/lexomat-list-$text-${unicode_mib}M.txt
  header "$text text, --unicode" "$doc"
  lexomat_rows "$doc" \
    "lexomat --list --unicode, 1 thread|--unicode --threads 1 --capacity 0" \
    "lexomat --list --unicode, $cores threads|--unicode --capacity 0" \
    "plain UTF-8 counter (C++), 1 thread|plain-utf8" \
    "plain counter (C++), 1 thread|plain"
  echo "  --unicode: $cores threads $(ratio 1 2)x its one thread (target >= 7 on 15 cores);" \
    "1 thread $(ratio 3 1)x the plain UTF-8 counter's speed (target >= 1);" \
    "load average $(cut -d' ' -f1-3 /proc/loadavg)"
done
fi

if [ -z "$only" ]; then

header "$(awk -v b="$big_bytes" 'BEGIN { printf "%.0f MiB", b / 1048576 }') document, 2000 different words" "$big2000"
lexomat_rows "$big2000" \
  "lexomat --list, 1 thread, --capacity 0|--threads 1 --capacity 0" \
  "lexomat --list, $cores threads, the 2900-word table|--capacity 2900" \
  "lexomat --list, $cores threads, --capacity 0|--capacity 0" \
  "plain counter (C++), 1 thread|plain"
measure "tr | sort | uniq -c" "$big2000" "$pipeline"
measure "python3 collections.Counter" "$big2000" "$counter"
measure "wc -w" "$big2000" "$words"

header "$(awk -v b="$big_bytes" 'BEGIN { printf "%.0f MiB", b / 1048576 }') document, about a million different words" "$big"
lexomat_rows "$big" \
  "lexomat --list, 1 thread, --capacity 0|--threads 1 --capacity 0" \
  "lexomat --list, 3 threads, --capacity 0|--threads 3 --capacity 0" \
  "lexomat --list, 3 threads, --capacity 2000000|--threads 3 --capacity 2000000" \
  "lexomat --list, $cores threads, --capacity 0|--capacity 0" \
  "lexomat --list, $cores threads, --order frequency|--order frequency" \
  "lexomat --list, $cores threads, --order dictionary|--order dictionary" \
  "plain counter (C++), 1 thread|plain" >"$dir/million"
cat "$dir/million"
# The memory targets side by side: each row's peak and time against one
# thread's, and the large capacity's against --capacity 0's; the other
# orders' time against the alphabetical one's, in the same rounds.
awk -v cores="$cores" '
  { peak[NR] = $(NF - 2); time[NR] = $(NF - 6) }
  END {
    printf "  peak RSS: 1 thread %.1f MiB (target <= 80); %s threads %.2fx one thread (target <= 1.5x);\n",
           peak[1], cores, peak[4] / peak[1]
    printf "  --capacity 2000000 --threads 3 against --capacity 0 --threads 3: %.2fx the time, %.2fx the peak (targets <= 1)\n",
           time[3] / time[2], peak[3] / peak[2]
    printf "  %s threads: --order frequency %.2fx, --order dictionary %.2fx the time of --capacity 0 (targets <= 1.10)\n",
           cores, time[5] / time[4], time[6] / time[4]
  }' "$dir/million"
measure "tr | sort | uniq -c" "$big" "$pipeline"
measure "python3 collections.Counter" "$big" "$counter"
measure "wc -w" "$big" "$words"

fi

if [ "$only" != unicode ]; then
# Many files, as the README's lexomat --list corpus/*.txt: 3000 small
# files (about 4 KiB each) and 1000 files of 1 MiB, split at line ends from
# generated text, with --threads 1 beside every core in interleaved rounds,
# and the plain counter over the same bytes through cat.
many_small=$data/lexomat-list-3000-small
many_large=$data/lexomat-list-1000-1M
split_into() {  # DIRECTORY COUNT BYTES
  [ -d "$1" ] && [ "$(ls "$1" | wc -l)" -eq "$2" ] && return 0
  echo "generating $1 ..."
  rm -rf "$1" "$1.part"
  mkdir -p "$1.part"
  python3 "$root/bench/lexomat_gen.py" "$3" > "$1.part/all"
  (cd "$1.part" && split -n "l/$2" -a 4 -d --additional-suffix=.txt all f && rm all)
  mv "$1.part" "$1"
}
split_into "$many_small" 3000 12288000
split_into "$many_large" 1000 1048576000

echo
echo "== 3000 small files, $(du -sh --apparent-size "$many_small" | cut -f1) in all"
printf '  %-58s %10s %14s %12s %9s\n' "" "time" "speed" "peak RSS" "lines"
lexomat_rows "$many_small" \
  "lexomat --list, 1 thread|--threads 1" \
  "lexomat --list, $cores threads|" \
  "lexomat --list, 1 thread, --capacity 0|--threads 1 --capacity 0" \
  "lexomat --list, $cores threads, --capacity 0|--capacity 0" \
  "plain counter (C++) through cat, 1 thread|plain"
echo "  every core / one thread: $(ratio 2 1)x, with --capacity 0 $(ratio 4 3)x (target <= 1.5x)"

echo
echo "== 1000 files of 1 MiB, $(du -sh --apparent-size "$many_large" | cut -f1) in all"
printf '  %-58s %10s %14s %12s %9s\n' "" "time" "speed" "peak RSS" "lines"
lexomat_rows "$many_large" \
  "lexomat --list, 1 thread, --capacity 0|--threads 1 --capacity 0" \
  "lexomat --list, $cores threads, --capacity 0|--capacity 0" \
  "lexomat --list, 1 thread, the 2900-word table|--threads 1 --capacity 2900" \
  "lexomat --list, $cores threads, the 2900-word table|--capacity 2900" \
  "plain counter (C++) through cat, 1 thread|plain"
echo "  one thread / every core: $(ratio 1 2)x, with the 2900-word table $(ratio 3 4)x (target >= 5x)"

echo
echo "lexomat's lines are its different words (after its case treatment); the"
echo "others count runs of letters (the plain counter: of letters and digits,"
echo "lower-cased; wc -w: one line, the count). The pipeline's"
echo "peak RSS is the sum of its three processes' (sort also spills to"
echo "temporary files and sorts in several threads). Load average at the end:"
echo "$(cut -d' ' -f1-3 /proc/loadavg) on $cores cores (shared machine)."
echo "Targets: 1 thread >= 180 MiB/s on 50 MiB with --capacity 0 and >= 130"
echo "MiB/s on the million-word document; all cores >= 1.5 GiB/s on 1 GiB of"
echo "2000 words and >= 600 MiB/s on the million-word document; peak memory"
echo "at most 4x the one-thread peak; on the million-word document, --order"
echo "frequency and --order dictionary at most 1.10x the --capacity 0 row on"
echo "all cores (the same rounds)."
fi
