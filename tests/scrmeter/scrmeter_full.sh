#!/usr/bin/env bash
# scrmeter --full in a real terminal: a 120x40 tmux pane over text printed on
# every row and beyond column 80, then the ruler over the whole pane. Checks
# that nothing of the text changes at start, the key line on the last row,
# the jumps and the centre with the pane's geometry, a skip across a row
# end, the copy of all 39 rows of 120 columns against what the shell
# printed, and a resize taken at the next key.
set -u
scrmeter=$1
. "$(dirname "$0")/../support/tmux_harness.sh"
harness_init scrmeter-full
. "$(dirname "$0")/ruler_e2e.sh"

start_shell 120 40

# 39 lines of 120 columns: after them the cursor stands on the last row, so
# the work area is the pane's rows 0-38. Colours and wide characters stand
# beyond column 80 too.
cat >"$tmpdir/show.sh" <<'SHOW'
clear
for i in $(seq 0 38); do
  printf 'row %02d \e[3%dmcoloured\e[0m %s\e[1;34m| 漢字 |\e[0m%s%03d\n' "$i" $((i % 8)) \
    "$(printf '%*s' 70 '' | tr ' ' -)" "$(printf '%*s' 18 '' | tr ' ' =)" "$i"
done
while [ ! -e "$1/go" ]; do sleep 0.05; done
SHOW
show_then_run '^row 38 ' "$scrmeter --full $tmpdir/out; echo MAIN=\$?"
status_is '-OFF-' 0 ' 0,  0'
expect_unchanged 39
sed -n 40p "$tmpdir/started" | grep -q '^↑ ↓ ← → Home End Up Dn Count Wrt \*Sv + - 0 1 5 Esc  Count:-OFF- offset 0 ( 0,  0) *$' ||
  fail "key line: $(sed -n 40p "$tmpdir/started")"

t send-keys c NPage
status_is ' 4679' 0 '38,119'
t send-keys w 5
status_is ' 2340' 0 '19, 60'
t send-keys PPage c c +
wait_for '^Skip \+ *$'
t send-keys -l 130
t send-keys Enter
status_is '  130' 0 ' 1, 10'
t send-keys End
status_is '  239' 0 ' 1,119'
t send-keys Right w 1
status_is '  241' 1 ' 3,  1'
t send-keys '*' Escape
ended_with MAIN 0
# The list on a line of its own, then the 39 rows of the work area, whole,
# as the shell printed them.
{ printf '4679,240\n'; head -39 "$tmpdir/shown" | sed 's/ *$//'; } >"$tmpdir/want"
cmp -s "$tmpdir/want" "$tmpdir/out" || {
  diff "$tmpdir/want" "$tmpdir/out" | head -20
  fail "the copy differs from what the shell printed"
}

# ---- A resize is taken at the next key ----
run_case RESIZED "$scrmeter --full"
status_is '-OFF-' 0 ' 0,  0'
t send-keys NPage
status_is '-OFF-' 0 '38,119'
t resize-window -x 130 -y 45
t send-keys Right
# The key line is now the last of 45 rows; the cursor went on from (38, 119)
# into the wider row.
status_is '-OFF-' 0 '38,120'
capture
[[ "$(grep -n 'Count:-OFF-' "$tmpdir/screen" | cut -d: -f1)" == 45 ]] || fail "key line not on row 45"
t send-keys NPage
status_is '-OFF-' 0 '43,129'
t send-keys Escape
ended_with RESIZED 0
echo "PASS"
