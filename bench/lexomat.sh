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

echo "== real terminal (tmux)"
if command -v tmux >/dev/null 2>&1; then
  t() { tmux -L "$server" "$@"; }
  wait_for() {
    deadline=$(( $(date +%s) + 120 ))
    until t capture-pane -p -t lex 2>/dev/null | grep -qF -- "$1"; do
      [ "$(date +%s)" -ge "$deadline" ] && { echo "\"$1\" never appeared"; exit 1; }
      sleep 0.01
    done
  }
  t -f /dev/null new-session -d -s lex -x 80 -y 25 \
    "env TERM=tmux-256color LANG=C.UTF-8 \"$build/bin/lexomat\""
  wait_for "to bypass introduction"; t send-keys -t lex Escape
  wait_for "SPECIAL CHARACTERS"; t send-keys -t lex Escape
  wait_for "(y/n)?"; t send-keys -t lex y
  wait_for "NAME OF FILE TO BE PROCESSED"
  t send-keys -t lex -l "$doc"
  start=$(now)
  t send-keys -t lex Enter
  wait_for "NUMBER OF DIFFERENT WORDS"
  terminal=$(( $(now) - start ))
  t capture-pane -p -t lex | grep -E 'TOTAL|DIFFERENT' | sed 's/^ *//'
  t send-keys -t lex Space; wait_for "Use PgDn"; t send-keys -t lex Escape
  echo "terminal, file name to summary: $(seconds $terminal) s" \
    "(includes polling the pane every 10 ms)"
else
  echo "tmux not found: skipped"
  terminal=
fi

# The reading on threads on the terminal: the 200 MiB document from the
# file name to the summary with --threads 1 and with one thread per core,
# beside lexomat --list on every core, in interleaved rounds (the machine
# is shared: medians). Also checks that every run shows the same totals.
threads_bytes=${LEXOMAT_BENCH_THREADS_BYTES:-209715200}
rounds=${LEXOMAT_BENCH_ROUNDS:-5}
if command -v tmux >/dev/null 2>&1; then
  echo "== reading on threads, real terminal (tmux), $rounds interleaved rounds"
  big="$dir/doc-threads.txt"
  python3 "$root/bench/lexomat_gen.py" "$threads_bytes" > "$big"
  # terminal_run ARGS...: milliseconds from the file name to the summary;
  # the summary's totals in $dir/totals.
  terminal_run() {
    t kill-session -t lex 2>/dev/null || true
    t -f /dev/null new-session -d -s lex -x 80 -y 25 \
      "env TERM=tmux-256color LANG=C.UTF-8 \"$build/bin/lexomat\" $*"
    wait_for "to bypass introduction"; t send-keys -t lex Escape
    wait_for "SPECIAL CHARACTERS"; t send-keys -t lex Escape
    wait_for "(y/n)?"; t send-keys -t lex y
    wait_for "NAME OF FILE TO BE PROCESSED"
    t send-keys -t lex -l "$big"
    start=$(now)
    t send-keys -t lex Enter
    wait_for "NUMBER OF DIFFERENT WORDS"
    took=$(( ($(now) - start) / 1000000 ))
    t capture-pane -p -t lex | grep -E 'TOTAL|DIFFERENT' | sed 's/^ *//' | tr -s ' ' > "$dir/totals"
    t kill-session -t lex 2>/dev/null || true
    echo "$took"
  }
  list_run() {
    start=$(now)
    "$build/bin/lexomat" --list --no-progress "$@" "$big" >/dev/null 2>"$dir/list-err"
    echo $(( ($(now) - start) / 1000000 ))
  }
  : >"$dir/t.one0"; : >"$dir/t.all0"; : >"$dir/t.one"; : >"$dir/t.all"; : >"$dir/t.list0"
  r=0
  while [ "$r" -lt "$rounds" ]; do
    r=$((r + 1))
    terminal_run --threads 1 --capacity 0 >>"$dir/t.one0"; cp "$dir/totals" "$dir/totals.one0"
    terminal_run --capacity 0 >>"$dir/t.all0"
    cmp -s "$dir/totals" "$dir/totals.one0" || echo "(--capacity 0: the totals differ between one thread and every core)"
    list_run --capacity 0 >>"$dir/t.list0"
    terminal_run --threads 1 >>"$dir/t.one"; cp "$dir/totals" "$dir/totals.one"
    terminal_run >>"$dir/t.all"
    cmp -s "$dir/totals" "$dir/totals.one" || echo "(2900 words: the totals differ between one thread and every core)"
  done
  med() { sort -n "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
  one0=$(med "$dir/t.one0") all0=$(med "$dir/t.all0") list0=$(med "$dir/t.list0")
  one=$(med "$dir/t.one") all=$(med "$dir/t.all")
  mib200=$(awk -v b="$(wc -c < "$big")" 'BEGIN { printf "%.1f", b / 1048576 }')
  echo "document: $mib200 MiB; $(tr '\n' ' ' < "$dir/totals.one0")"
  printf '  %-52s %8s\n' "" "median"
  printf '  %-52s %6d ms\n' "terminal, --threads 1 --capacity 0" "$one0" \
    "terminal, $(nproc) threads, --capacity 0" "$all0" \
    "lexomat --list, $(nproc) threads, --capacity 0" "$list0" \
    "terminal, --threads 1, the 2900-word table" "$one" \
    "terminal, $(nproc) threads, the 2900-word table" "$all"
  awk -v a="$all0" -v l="$list0" -v o="$one0" 'BEGIN {
    printf "terminal on every core / --list on every core (--capacity 0): %.2fx (target <= 1.3x)\n", a / l
    printf "terminal: one thread / every core (--capacity 0): %.1fx\n", o / a }'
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
    'BEGIN { printf "terminal: %.3f s  (%.2fx the headless time; target <= 1.2x)\n", t / 1e9, t / 1e9 / h }'
fi
awk -v p="$pipeline" -v h="$headless" \
  'BEGIN { printf "pipeline: %.3f s  (lexomat headless is %.1fx faster)\n", p / 1e9, p / 1e9 / h }'
