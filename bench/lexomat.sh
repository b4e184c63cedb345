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
