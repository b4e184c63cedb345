#!/usr/bin/env bash
# The console's terminal backend in a real terminal: a private tmux server
# runs terminal_demo; the screen is read back with capture-pane -e and keys
# are typed with send-keys. Checks colours, blink, box glyphs, key codes,
# monochrome and ASCII rendering, small windows, and that the terminal's
# mode is the same after the program as before it (normal end, SIGTERM, a
# crash, Ctrl-C, Ctrl-Z).
set -u
demo=$1
. "$(dirname "$0")/../support/tmux_harness.sh"
harness_init console-e2e
# Lines are joined where they wrap: a small window's message spans two.
screen_options=-J

# The SGR numbers in force just before text $1 on the captured screen.
sgr_before() {
  t capture-pane -p -e | grep -o $'\\(\e\\[[0-9;]*m\\)*'"$1" | head -1 |
    grep -o '[0-9]\+' | sort -n | tr '\n' ' '
}
key_seen=0
key() {  # tmux key name, expected code
  t send-keys "$1"
  key_seen=$((key_seen + 1))
  wait_for "^KEY $key_seen $2\$"
}
same_mode() {
  cmp -s "$tmpdir/before" "$tmpdir/after" ||
    fail "terminal mode changed: $(cat "$tmpdir/before") -> $(cat "$tmpdir/after")"
}

start_session -x 100 -y 30 \
  "env -i PATH='$PATH' HOME='$tmpdir' HISTFILE=/dev/null LANG=C.UTF-8 TERM=xterm-256color PS1='$ ' bash --norc --noprofile"
t set-option -g status off
wait_for '^\$ ?$'

# ---- Colours, blink and glyphs; keys (from the terminal, not stdin); a normal end ----
run "stty -g >$tmpdir/before; $demo </dev/null; echo EXIT=\$?; stty -g >$tmpdir/after"
wait_for '^READY'
[[ "$(sgr_before 'BLUE ON CYAN')" == "34 46 " ]] || fail "blue on cyan: $(sgr_before 'BLUE ON CYAN')"
[[ "$(sgr_before 'BLINKING RED')" == "5 31 47 " ]] || fail "blink: $(sgr_before 'BLINKING RED')"
[[ "$(sgr_before 'REVERSE')" == "30 47 " ]] || fail "black on white: $(sgr_before 'REVERSE')"
grep -q '^╔═══╗' "$tmpdir/screen" || fail "top of the box"
grep -q '^║►◄↑║' "$tmpdir/screen" || fail "box side and glyphs"
grep -q '^╚═══╝' "$tmpdir/screen" || fail "bottom of the box"
key C-PPage 8400
key C-NPage 7600
key PPage 4900
key NPage 5100
key Up 4800
key Left 4B00
key Home 4700
key End 4F00
key F1 3B00
key Escape 011B
key BSpace 0E08
key Enter 1C0D
key w 1177
t send-keys q
wait_for '^EXIT=0$'
same_mode

# ---- SIGTERM: the mode comes back and the program dies of the signal ----
clear_screen
run "$demo --pid-file $tmpdir/pid; echo EXIT=\$?; stty -g >$tmpdir/after"
wait_for '^READY'
wait_until "no process id written" test -s "$tmpdir/pid"
kill -TERM "$(cat "$tmpdir/pid")" || fail "no process to signal"
wait_for '^EXIT=143$'
same_mode

# ---- A crash: the mode comes back before the program dies ----
clear_screen
run "$demo --crash 2>$tmpdir/crash.log; echo EXIT=\$?; stty -g >$tmpdir/after"
wait_for '^EXIT=[0-9]+$'
grep -Eq '^EXIT=(139|134|1)$' "$tmpdir/screen" || fail "a crash that did not end the program"
same_mode

# ---- Ctrl-C ends it; Ctrl-Z suspends it and fg brings the screen back ----
clear_screen
run "$demo"
wait_for '^READY'
t send-keys C-z
wait_for 'Stopped'
clear_screen
run "fg"
wait_for '^READY'
key_seen=0
key Down 5000
t send-keys C-c
wait_for '^\$ ?$'
run "echo EXIT=\$?; stty -g >$tmpdir/after"
wait_for '^EXIT=130$'
same_mode

# ---- A window below 80x25: refused, or a message until it is larger ----
t resize-window -x 70 -y 20
clear_screen
run "$demo --fail-small; echo EXIT=\$?"
wait_for '^EXIT=1$'
grep -q 'terminal_demo: the terminal is 70 columns by 20 rows; this program needs at least 80 by 25' \
  "$tmpdir/screen" || fail "message for a small terminal"
clear_screen
run "$demo"
wait_for '^Enlarge the window to go on'
grep -q '^The terminal is 70 columns by 20 rows' "$tmpdir/screen" || fail "message shown in the window"
# A key typed while the window is too small cannot be seen, so it is not
# taken. The window grows only once the program has read the key's three
# bytes: read after the resize, the key would count.
demo_pid=$(pgrep -P "$(t display-message -p '#{pane_pid}')" -n) || fail "no terminal_demo under the shell"
bytes_read() { awk '$1 == "rchar:" { print $2 }' "/proc/$demo_pid/io"; }
read_before=$(bytes_read)
t send-keys Up
wait_until "the program never read the Up key" eval '[ "$(bytes_read)" -ge $((read_before + 3)) ]'
t resize-window -x 100 -y 30
wait_for '^READY'
key_seen=0
key Down 5000
t send-keys q
wait_for '^\$ ?$'

# ---- No colours (TERM=vt100) and no UTF-8 (LANG=C) ----
clear_screen
run "TERM=vt100 LANG=C $demo"
wait_for '^READY'
[[ "$(sgr_before 'BLUE ON CYAN')" == "" ]] || fail "colour on vt100: $(sgr_before 'BLUE ON CYAN')"
[[ "$(sgr_before 'BLINKING RED')" == "5 " ]] || fail "mono blink: $(sgr_before 'BLINKING RED')"
[[ "$(sgr_before 'REVERSE')" == "7 " ]] || fail "mono reverse: $(sgr_before 'REVERSE')"
grep -q '^+===+' "$tmpdir/screen" || fail "ASCII box top"
grep -q '^|><^|' "$tmpdir/screen" || fail "ASCII box side"
t send-keys q
wait_for '^\$ ?$'
echo "PASS"
