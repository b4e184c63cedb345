#!/bin/sh
# lexomat's reading speed on a generated document of about 50 MiB, from the
# file name to the summary screen: on the headless console (the benchmark
# program), in a real terminal (a private tmux server), and compared with
# the pipeline  tr -cs 'A-Za-z' '\n' < doc | sort | uniq -c; and the word
# path by the classic rules beside --unicode, on that document and on a
# UTF-8 version of it.
# Prints figures; it checks nothing.
# Usage: bench/lexomat.sh [BUILD-DIR]   (default: build/release)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
size=${LEXOMAT_BENCH_BYTES:-52428800}

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target lexomat lexomat_bench >/dev/null

dir=$(mktemp -d)
server="lexomat-bench-$$"
finish() {
  if command -v tmux >/dev/null 2>&1; then
    socket=$(tmux -L "$server" display-message -p '#{socket_path}' 2>/dev/null || true)
    tmux -L "$server" kill-server >/dev/null 2>&1 || true
    [ -n "$socket" ] && rm -f "$socket"
  fi
  rm -rf "$dir"
}
trap finish EXIT
trap 'exit 1' INT TERM HUP

doc="$dir/doc.txt"
python3 "$root/bench/lexomat_gen.py" "$size" > "$doc"
# The same text as written today, for --unicode beside the classic rules.
python3 "$root/bench/lexomat_utf8.py" < "$doc" > "$dir/doc-utf8.txt"

now() { date +%s%N; }
seconds() { echo "$1" | awk '{ printf "%.3f", $1 / 1e9 }'; }

echo "== headless console"
"$build/bin/lexomat_bench" "$doc" "$dir/doc-utf8.txt" | tee "$dir/headless"
headless=$(sed -n 's/^headless, file name to summary: *\([0-9.]*\) s.*/\1/p' "$dir/headless")

# terminal_run DOCUMENT ARGS...: lexomat ARGS in a private tmux server, the
# dialogue answered, DOCUMENT named at the prompt; the time from the file
# name to the summary in $took (milliseconds) and the summary's totals in
# $dir/totals. The clock stops as the summary reaches the terminal: a
# reader of the pane's output (tmux pipe-pane), ready before the clock
# starts, writes to a FIFO this script waits on when the output holds the
# summary's text. Polling the screen every 10 ms, as the dialogue's steps
# do, would stop it up to a poll and a tmux client's start later.
if command -v tmux >/dev/null 2>&1; then
  t() { tmux -L "$server" "$@"; }
  runs=0
  wait_for() {
    deadline=$(( $(date +%s) + 120 ))
    until t capture-pane -p -t lex 2>/dev/null | grep -qF -- "$1"; do
      [ "$(date +%s)" -ge "$deadline" ] && { echo "\"$1\" never appeared"; exit 1; }
      sleep 0.01
    done
  }
  terminal_run() {
    named=$1
    shift
    t kill-session -t lex 2>/dev/null || true
    t -f /dev/null new-session -d -s lex -x 80 -y 25 \
      "env TERM=tmux-256color LANG=C.UTF-8 \"$build/bin/lexomat\" $*"
    wait_for "to bypass introduction"; t send-keys -t lex Escape
    wait_for "SPECIAL CHARACTERS"; t send-keys -t lex Escape
    wait_for "(y/n)?"; t send-keys -t lex y
    wait_for "NAME OF FILE TO BE PROCESSED"
    t send-keys -t lex -l "$named"
    runs=$((runs + 1))
    fifo="$dir/summary-$runs"
    mkfifo "$fifo"
    t pipe-pane -t lex -O "python3 '$root/bench/until_output.py' DIFFERENT '$fifo'"
    exec 3<"$fifo"
    read -r said <&3
    start=$(now)
    t send-keys -t lex Enter
    read -r said <&3
    took=$(( ($(now) - start) / 1000000 ))
    exec 3<&-
    t pipe-pane -t lex
    rm -f "$fifo"
    [ "$said" = found ] || { echo "lexomat $*: the output ended before the summary"; exit 1; }
    wait_for "NUMBER OF DIFFERENT WORDS"
    t capture-pane -p -t lex | grep -E 'TOTAL|DIFFERENT' | sed 's/^ *//' | tr -s ' ' > "$dir/totals"
    t send-keys -t lex Space; wait_for "Use PgDn"; t send-keys -t lex Escape
  }
fi

echo "== real terminal (tmux)"
if command -v tmux >/dev/null 2>&1; then
  terminal_run "$doc" --threads 1
  terminal=$took
  cat "$dir/totals"
  echo "terminal, file name to summary: $(awk -v m="$terminal" 'BEGIN { printf "%.3f", m / 1000 }') s" \
    "(--threads 1)"
else
  echo "tmux not found: skipped"
  terminal=
fi

# The reading on threads on the terminal: the 200 MiB document from the
# file name to the summary with --threads 1 and with one thread per core,
# beside lexomat --list on every core, in interleaved rounds (the machine
# is shared: medians). Every run must show the same totals.
threads_bytes=${LEXOMAT_BENCH_THREADS_BYTES:-209715200}
rounds=${LEXOMAT_BENCH_ROUNDS:-5}
if command -v tmux >/dev/null 2>&1; then
  echo "== reading on threads, real terminal (tmux), $rounds interleaved rounds"
  big="$dir/doc-threads.txt"
  python3 "$root/bench/lexomat_gen.py" "$threads_bytes" > "$big"
  list_run() {
    start=$(now)
    "$build/bin/lexomat" --list --no-progress "$@" "$big" >/dev/null 2>"$dir/list-err"
    echo $(( ($(now) - start) / 1000000 ))
  }
  # row FILE ARGS...: one terminal run's time added to FILE; its totals
  # against the first run's.
  row() {
    file=$1
    shift
    terminal_run "$big" "$@"
    echo "$took" >>"$file"
    [ -f "$dir/totals.first" ] || cp "$dir/totals" "$dir/totals.first"
    cmp -s "$dir/totals" "$dir/totals.first" || echo "(lexomat $*: other totals than the first run's)"
  }
  : >"$dir/t.one0"; : >"$dir/t.all0"; : >"$dir/t.one"; : >"$dir/t.all"; : >"$dir/t.list0"
  r=0
  while [ "$r" -lt "$rounds" ]; do
    r=$((r + 1))
    row "$dir/t.one0" --threads 1 --capacity 0
    row "$dir/t.all0" --capacity 0
    list_run --capacity 0 >>"$dir/t.list0"
    row "$dir/t.one" --threads 1
    row "$dir/t.all"
  done
  med() { sort -n "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
  one0=$(med "$dir/t.one0") all0=$(med "$dir/t.all0") list0=$(med "$dir/t.list0")
  one=$(med "$dir/t.one") all=$(med "$dir/t.all")
  mib200=$(awk -v b="$(wc -c < "$big")" 'BEGIN { printf "%.1f", b / 1048576 }')
  echo "document: $mib200 MiB; $(tr '\n' ' ' < "$dir/totals.first")"
  printf '  %-52s %6d ms\n' "terminal, --threads 1 --capacity 0" "$one0" \
    "terminal, $(nproc) threads, --capacity 0" "$all0" \
    "lexomat --list, $(nproc) threads, --capacity 0" "$list0" \
    "terminal, --threads 1, the 2900-word table" "$one" \
    "terminal, $(nproc) threads, the 2900-word table" "$all"
  awk -v a="$all0" -v l="$list0" -v o="$one0" -v b="$all" -v p="$one" 'BEGIN {
    printf "terminal on every core / --list on every core (--capacity 0): %.2fx (target <= 1.3x)\n", a / l
    printf "terminal: one thread / every core: %.1fx with --capacity 0, %.1fx with 2900 words\n", o / a, p / b }'
  echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores (shared machine)"
fi

printf '%s\n' "== tr -cs 'A-Za-z' '\\n' < doc | sort | uniq -c  (LC_ALL=C)"
start=$(now)
LC_ALL=C tr -cs 'A-Za-z' '\n' < "$doc" | LC_ALL=C sort | LC_ALL=C uniq -c > "$dir/counts"
pipeline=$(( $(now) - start ))
echo "pipeline: $(seconds $pipeline) s, $(wc -l < "$dir/counts") different strings"

echo "== summary"
mib=$(awk -v b="$(wc -c < "$doc")" 'BEGIN { printf "%.1f", b / 1048576 }')
echo "document: $mib MiB"
echo "headless: $headless s  ($(awk -v m="$mib" -v s="$headless" 'BEGIN { printf "%.1f", m / s }') MiB/s; target >= 30)"
if [ -n "$terminal" ]; then
  awk -v t="$terminal" -v h="$headless" \
    'BEGIN { printf "terminal: %.3f s  (%.2fx the headless time; target <= 1.2x)\n", t / 1e3, t / 1e3 / h }'
fi
awk -v p="$pipeline" -v h="$headless" \
  'BEGIN { printf "pipeline: %.3f s  (lexomat headless is %.1fx faster)\n", p / 1e9, p / 1e9 / h }'
