#!/bin/sh
# The progress line of lexomat --list in a real terminal (a private tmux
# server): a document arriving slowly through a pipe keeps the run going
# for a few seconds; after about a second the line shows the bytes read and
# the rate on standard error, and at the end it is gone, the totals in its
# place. With --no-progress, or with standard error not a terminal, none.
# The document goes on until the test has seen the line, however long a
# loaded machine takes to show it.
# Usage: list_progress_terminal.sh LEXOMAT-BINARY
set -u
bin=$1
. "$(dirname "$0")/../support/tmux_harness.sh"
harness_init lexomat-progress
pane=prog

# Lines a third of a second apart: eight, and more until $tmpdir/seen
# exists; how many it sent goes to $tmpdir/lines.
cat >"$tmpdir/slow.sh" <<'SLOW'
i=0
while [ $i -lt 8 ] || [ ! -e "$1/seen" ]; do
  echo 'some words here and there'
  sleep 0.35
  i=$((i + 1))
done
echo $i >"$1/lines"
SLOW
slow="sh '$tmpdir/slow.sh' '$tmpdir'"
# The classic rules, and today's (--unicode), which read on their own road.
for rules in --classic --unicode; do
  [ "$rules" = --classic ] && rules=
  rm -f "$tmpdir/seen" "$tmpdir/lines"
  start_session -s prog -x 100 -y 12 \
    "$slow | \"$bin\" --list --threads 1 $rules - >\"$tmpdir/out\"; echo done; exec sleep 300"
  wait_for 'lexomat: [0-9.]+ MiB, [0-9.]+ MiB/s'
  touch "$tmpdir/seen"
  wait_for_text "done"
  capture
  grep -q 'MiB/s' "$tmpdir/screen" && fail "the progress line was not erased at the end ($rules)"
  words=$(($(cat "$tmpdir/lines") * 5))
  grep -q "TOTAL NUMBER OF WORDS IN DOCUMENT: $words\$" "$tmpdir/screen" ||
    fail "the totals ($words words) are not where the line was ($rules)"
  [ "$(wc -l <"$tmpdir/out")" = 5 ] || fail "the listing is not on standard output ($rules)"
  t kill-session -t prog
done

# --no-progress, and standard error into a file: no line at all.
start_session -s prog -x 100 -y 12 \
  "$slow | \"$bin\" --list --threads 1 --no-progress - >/dev/null; $slow | \"$bin\" --list --threads 1 - >/dev/null 2>\"$tmpdir/err\"; echo done; exec sleep 300"
wait_for_text "done"
capture
grep -q 'MiB/s' "$tmpdir/screen" "$tmpdir/err" && fail "a progress line with --no-progress or into a file"
echo "progress line checks passed"
