#!/usr/bin/env bash
# scrmeter in a real terminal: a private tmux server, a shell that prints
# coloured text, then the ruler over it. Keys are typed with send-keys and
# the screen read back with capture-pane. Checks that the text is left alone
# at start, the moves and the status fields, a skip typed at the prompt with
# row 23 (with a combining mark) given back cell for cell, the output file
# against the printed text, the list on a line of its own before a copy
# whose first row begins with digits, the terminal mode afterwards, an
# output that cannot be made (before the start) or fails at the end
# (standard output instead), a usage error, arguments after FILE ignored
# with a note at the end, amounts from a redirected standard input, output
# on the terminal, and a small terminal.
set -u
scrmeter=$1
cells=$2
. "$(dirname "$0")/../support/tmux_harness.sh"
harness_init scrmeter-e2e
. "$(dirname "$0")/ruler_e2e.sh"

# The ruler's 25 rows as characters and attribute bytes, from a capture.
cells_of() { "$cells" <"$1"; }

start_shell 100 30

# The earlier program's output: 29 lines, so that after it the cursor stands
# on the bottom row and the work area is the pane's rows 5-28. The last line
# (the ruler's row 23) has colours, reverse video, wide characters and a
# combining mark (the accent of "café").
cat >"$tmpdir/show.sh" <<'EOF'
clear
for i in $(seq 0 27); do
  printf '\e[3%dmline %02d\e[0m text with \e[1mbold\e[0m and 漢字 %s\n' $((i % 8)) "$i" "$(printf '%*s' "$i" '' | tr ' ' .)"
done
printf '\e[1;33;44mYELLOW ON BLUE\e[0;31m red \e[7m reversed \e[0;92;45m 漢字 \e[0m plain cafe\xcc\x81 \e[38;5;208morange\e[0m\n'
while [ ! -e "$1/go" ]; do sleep 0.05; done
EOF

# ---- The main session ----
show_then_run '^YELLOW ON BLUE' \
  "stty -g >$tmpdir/before; $scrmeter $tmpdir/out; s=\$?; stty -g >$tmpdir/after; echo MAIN=\$s"
status_is '-OFF-' 0 ' 0, 0'
# Nothing above the key line changed: the same lines, colours and all.
expect_unchanged 29
grep -q '^↑ ↓ ← → Home End Up Dn Count Wrt \*Sv + - 0 1 5 Esc  Count:-OFF- offset 0 ( 0, 0)$' \
  "$tmpdir/started" || fail "key line"

t send-keys Down Down Right
status_is '-OFF-' 0 ' 2, 1'
t send-keys c
status_is '    0' 0 ' 2, 1'
t send-keys +
wait_for '^Skip \+ *$'
t send-keys -l 25
wait_for '^Skip \+25 *$'
t send-keys Enter
status_is '   25' 0 ' 2,26'
t capture-pane -p -e >"$tmpdir/after-skip.e"
cmp -s <(cells_of "$tmpdir/shown.e" | head -48) <(cells_of "$tmpdir/after-skip.e" | head -48) || {
  diff <(cells_of "$tmpdir/shown.e" | head -48) <(cells_of "$tmpdir/after-skip.e" | head -48)
  fail "row 23 was not given back exactly"
}
t send-keys w End
status_is '   78' 0 ' 2,79'
t send-keys 1
status_is '   79' 1 ' 3,80'
t send-keys W 0 -
wait_for '^Skip - *$'
t send-keys -l ' -2'
t send-keys Enter
status_is '   80' 0 ' 3, 1'
t send-keys PPage
status_is ' -161' 0 ' 0, 0'
t send-keys '*' Escape
ended_with MAIN 0
cmp -s "$tmpdir/before" "$tmpdir/after" ||
  fail "terminal mode changed: $(cat "$tmpdir/before") -> $(cat "$tmpdir/after")"
# The list on its own line, then the work area's 24 lines as they were
# shown, the mark after its letter.
{ printf '25,79\n'; sed -n 6,29p "$tmpdir/shown" | sed 's/ *$//'; } >"$tmpdir/want"
grep -q "plain cafe$(printf '\xcc\x81') " "$tmpdir/want" || fail "tmux did not show the mark"
cmp -s "$tmpdir/want" "$tmpdir/out" || {
  diff "$tmpdir/want" "$tmpdir/out"
  fail "output file"
}

# ---- An output that cannot be made: said before the start, status 1 ----
n=0
for target in "$tmpdir/no-such-dir/out" /proc/version/out "$tmpdir"; do
  n=$((n + 1))
  run_case "UNMADE$n" "$scrmeter $target 2>$tmpdir/err"
  ended_with "UNMADE$n" 1
  grep -Eq "^scrmeter: cannot (create|write) $target: [A-Z]" "$tmpdir/err" ||
    fail "$target: message $(cat "$tmpdir/err")"
  [[ $(wc -l <"$tmpdir/err") -eq 1 ]] || fail "$target: more than one line: $(cat "$tmpdir/err")"
  grep -q 'Count:' "$tmpdir/screen" && fail "$target: the ruler started"
done

# ---- A mistyped option is a usage error, not a file ----
run_case USAGE "(cd $tmpdir && exec $scrmeter -h 2>$tmpdir/err)"
ended_with USAGE 2
grep -q "^scrmeter: unknown option '-h'" "$tmpdir/err" || fail "usage: $(cat "$tmpdir/err")"
[[ ! -e "$tmpdir/-h" ]] || fail "a file named -h was made"

# ---- The copy of a screen whose first row begins with digits ----
# The count 3 and the row 107 stay apart: the list ends with a line end.
run_case SEQ "seq 101 130; $scrmeter $tmpdir/seq"
status_is '-OFF-' 0 ' 0, 0'
t send-keys c Right Right Right w '*' Escape
ended_with SEQ 0
{ printf '3\n'; seq 107 130; } >"$tmpdir/want"
cmp -s "$tmpdir/want" "$tmpdir/seq" || fail "list and copy: $(head -3 "$tmpdir/seq" | cat -A)"

# ---- Arguments after FILE: ignored, and named only once the ruler ends ----
run_case EXTRA "(cd $tmpdir && exec $scrmeter extra second 'and third' 2>$tmpdir/err)"
status_is '-OFF-' 0 ' 0, 0'
grep -q 'ignored' "$tmpdir/screen" && fail "the note stood on the screen being measured"
t send-keys c Right w Escape
ended_with EXTRA 0
[[ "$(cat "$tmpdir/extra")" == "1" ]] || fail "output beside ignored arguments: $(cat -A "$tmpdir/extra")"
[[ "$(cat "$tmpdir/err")" == "scrmeter: ignored the arguments after FILE: 'second' 'and third'" ]] ||
  fail "note: $(cat "$tmpdir/err")"
[[ ! -e "$tmpdir/second" ]] || fail "an ignored argument was made a file"

# ---- A file that fails at the end: the output on standard output ----
mkdir "$tmpdir/gone"
run_case LOST "$scrmeter $tmpdir/gone/out >$tmpdir/fallback 2>$tmpdir/err"
status_is '-OFF-' 0 ' 0, 0'
rmdir "$tmpdir/gone"
t send-keys c Right Right Right w Escape
ended_with LOST 1
[[ "$(cat "$tmpdir/fallback")" == "3" ]] || fail "fallback output: $(cat -A "$tmpdir/fallback")"
grep -Fq "scrmeter: cannot create $tmpdir/gone/out: No such file or directory" "$tmpdir/err" ||
  fail "fallback message: $(cat "$tmpdir/err")"

# ---- Amounts from a redirected input; the output on standard output ----
run_case REDIRECTED "printf '30\\n-7 \\n' | $scrmeter >$tmpdir/stdout"
status_is '-OFF-' 0 ' 0, 0'
t send-keys c +
status_is '   30' 0 ' 0,30'
t send-keys w -
status_is '   37' 0 ' 0,37'
t send-keys W + w e
ended_with REDIRECTED 0
[[ "$(cat "$tmpdir/stdout")" == "30,37,37" ]] || fail "redirected amounts: $(cat "$tmpdir/stdout")"

# ---- Output on the terminal appears from the bottom row ----
run_case ON_TERMINAL "$scrmeter"
status_is '-OFF-' 0 ' 0, 0'
t send-keys c Right Right w Escape
wait_for '^ON_TERMINAL=0$'
# Written from the bottom row on, the list "2" ends with a line end, so the
# shell's next line stands on its own below it.
grep -n '^2$' "$tmpdir/screen" | grep -q '^28:' || fail "output not on the bottom row"
grep -n '^ON_TERMINAL=0$' "$tmpdir/screen" | grep -q '^29:' || fail "no line end after the output"

# ---- Nothing recorded: no file is created ----
run_case NOTHING "$scrmeter $tmpdir/never"
status_is '-OFF-' 0 ' 0, 0'
t send-keys c Right E
ended_with NOTHING 0
[[ ! -e "$tmpdir/never" ]] || fail "a file was made with nothing to write"

# ---- A terminal that cannot be read back (tmux unknown to the ruler) ----
# Nothing is redrawn over the text; the moves and the key line work; the
# cells it could not read are blanks in the copy.
run_case PLAIN "seq 100 128; env -u TMUX -u TMUX_PANE $scrmeter $tmpdir/plain"
status_is '-OFF-' 0 ' 0, 0'
t capture-pane -p >"$tmpdir/plain-start"
t send-keys c PPage Down Right 5 w '*'
status_is ' 1000' 0 '12,40'
t capture-pane -p >"$tmpdir/plain-moved"
cmp -s <(head -29 "$tmpdir/plain-start") <(head -29 "$tmpdir/plain-moved") || fail "unknown cells were redrawn"
grep -q '^128$' "$tmpdir/plain-moved" || fail "the earlier text is gone"
t send-keys Escape
ended_with PLAIN 0
{ printf '1000\n'; printf '\n%.0s' $(seq 24); } >"$tmpdir/want"
cmp -s "$tmpdir/want" "$tmpdir/plain" || fail "copy of unknown cells: $(cat -A "$tmpdir/plain")"

# ---- A terminal smaller than 80x25 ----
t resize-window -x 79 -y 30
run_case SMALL "$scrmeter 2>$tmpdir/err"
ended_with SMALL 1
grep -q '^scrmeter: ' "$tmpdir/err" || fail "small terminal: no message"
echo "PASS"
