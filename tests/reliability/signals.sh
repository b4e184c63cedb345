#!/usr/bin/env bash
# lexomat and scrmeter (also with --full) ended by SIGINT, SIGTERM and SIGHUP
# in every phase that waits, and lexomat also while it is busy reading, in a
# real terminal (a private tmux server). After each run:
#  - the exit status is the shell's 128+n, as for any program the signal
#    ends;
#  - the terminal mode (stty -g of the pane's terminal) is what it was;
#  - the program's last words to the terminal put the colours back to the
#    default, the cursor shape back to the terminal's own and the cursor on
#    (read from the bytes the pane received), and the shell's next line
#    shows no colour (capture-pane -e).
# While the program waits for a key at its first screen, the processor time
# it uses over a few seconds is measured from /proc and printed; more than
# 5% of the interval fails.
# Usage: signals.sh LEXOMAT SCRMETER
set -u
lexomat=$1
scrmeter=$2
. "$(dirname "$0")/../support/tmux_harness.sh"
harness_init signals
# A pipe writer still running goes after the server, so that no sleeping
# child outlives the test.
writer=
stop_writer() {
  if [ -n "$writer" ]; then
    touch "$tmpdir/stop-writer"
    kill "$writer" 2>/dev/null
    wait "$writer" 2>/dev/null
  fi
}
harness_on_exit stop_writer

# Processor time (user + system, in clock ticks) that process $1 has used,
# and the same in nanoseconds where the kernel keeps scheduler figures.
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null; }
nanoseconds() { awk '{ print $1 }' "/proc/$1/schedstat" 2>/dev/null; }
hz=$(getconf CLK_TCK)
idle_seconds=3
# Fails when process $2 (program $1, waiting for a key) uses more than 5% of
# a few seconds of processor time.
check_idle() {
  local before after used limit ns_before ns_after exact=""
  before=$(ticks "$2")
  ns_before=$(nanoseconds "$2")
  sleep "$idle_seconds"
  after=$(ticks "$2")
  ns_after=$(nanoseconds "$2")
  [ -n "$before" ] && [ -n "$after" ] || fail "$1: process $2 went away while idle"
  used=$((after - before))
  limit=$((hz * idle_seconds * 5 / 100))
  [ -n "$ns_before" ] && [ -n "$ns_after" ] && exact=" ($(((ns_after - ns_before) / 1000)) µs)"
  echo "idle $1: $used ticks of processor time in ${idle_seconds}s at ${hz} ticks/s$exact"
  ((used <= limit)) || fail "$1 used $used ticks while waiting for a key"
}

start_session -x 100 -y 30 \
  "env -i PATH='$PATH' HOME='$tmpdir' HISTFILE=/dev/null LANG=C.UTF-8 TERM=xterm-256color TMUX=\"\$TMUX\" TMUX_PANE=\"\$TMUX_PANE\" PS1='$ ' bash --norc --noprofile"
t set-option -g status off
wait_for '^\$ ?$'

printf 'The cat sat.  The dog saw the cat\nwe met Smith\n' >"$tmpdir/doc.txt"
mkfifo "$tmpdir/slow"
# Runs program $2 in the foreground on the terminal, as typed at the
# prompt, and writes its process id to $1/pid and its exit status, as the
# shell gives it, to $1/status. (An interactive shell drops the rest of a
# command line whose program a SIGINT ended, so the status is taken here.)
cat >"$tmpdir/start.sh" <<'EOF'
bash -c 'echo $$ >"$1/pid"; exec "$2"' start "$1" "$2"
echo $? >"$1/status"
EOF

declare -A signal_number=([INT]=2 [TERM]=15 [HUP]=1)

# Brings lexomat ($1 the case name) to phase $2.
lexomat_to() {
  wait_for 'to bypass introduction'
  [ "$2" = introduction ] && return
  t send-keys Escape
  wait_for 'SPECIAL CHARACTERS'
  [ "$2" = chooser ] && return
  t send-keys Escape
  wait_for '\(y/n\)'
  t send-keys y
  wait_for 'NAME OF FILE TO BE PROCESSED'
  [ "$2" = prompt ] && return
  if [ "$2" = processing ]; then
    # A document on a pipe that sends one line and then keeps it waiting.
    # It stops when told to, so that no sleeping child outlives the test.
    rm -f "$tmpdir/stop-writer"
    {
      printf 'first line of a slow document\n'
      while [ ! -e "$tmpdir/stop-writer" ]; do sleep 0.1; done
    } >"$tmpdir/slow" 2>/dev/null &
    writer=$!
    t send-keys -l "$tmpdir/slow"
    t send-keys Enter
    wait_for 'PROCESSING FILE'
    wait_for 'PROCESSING FILE ?\.'
    return
  fi
  if [ "$2" = reading ]; then
    # A document on a pipe that never ends: the signal comes while lexomat
    # is busy reading and drawing dots. The writer ends when lexomat does.
    yes 'Words and more words.  Again the words' >"$tmpdir/slow" 2>/dev/null &
    writer=$!
    t send-keys -l "$tmpdir/slow"
    t send-keys Enter
    wait_for '\.{20}'
    return
  fi
  t send-keys -l "$tmpdir/doc.txt"
  t send-keys Enter
  wait_for 'Press any key to see frequency listing'
  t send-keys Space
  wait_for 'Use PgDn'
}

# scrmeter over the whole terminal, as one program for the cases.
printf '#!/bin/sh\nexec %s --full "$@"\n' "$scrmeter" >"$tmpdir/scrmeter-full"
chmod +x "$tmpdir/scrmeter-full"

# Brings scrmeter (also with --full) to phase $2.
scrmeter_full_to() { scrmeter_to "$@"; }
scrmeter_to() {
  wait_for 'Count:-OFF-'
  [ "$2" = keys ] && return
  t send-keys Down Right +
  wait_for '^Skip \+ *$'
  t send-keys -l 12
  wait_for '^Skip \+12 *$'
}

# One case: program $1 brought to phase $2, then sent signal $3.
case_number=0
signal_case() {
  local program=$1 phase=$2 sig=$3 bin name pid status
  case_number=$((case_number + 1))
  name="C$case_number"
  case $program in
    lexomat) bin=$lexomat ;;
    scrmeter) bin=$scrmeter ;;
    scrmeter_full) bin=$tmpdir/scrmeter-full ;;
  esac
  local d="$tmpdir/$name"
  mkdir "$d"
  run "clear; stty -g >$d/before"
  wait_file "$d/before" .
  t pipe-pane -o "cat >>$d/stream"
  run "bash $tmpdir/start.sh $d $bin; stty -g >$d/after; echo $name=\$(cat $d/status); echo $name ended"
  wait_file "$d/pid" '^[0-9]+$'
  pid=$(cat "$d/pid")
  "${program}_to" "$name" "$phase"
  # Once per phase that waits on its own (the first round of signals).
  if [ "$sig" = INT ]; then
    case $phase in introduction | processing | keys) check_idle "$program ($phase)" "$pid" ;; esac
  fi
  kill -s "$sig" "$pid"
  wait_for "^$name ended"
  t pipe-pane
  wait_file "$d/stream" "$name ended"
  [ -n "$writer" ] && { touch "$tmpdir/stop-writer"; wait "$writer" 2>/dev/null; writer=; }

  local what="$program in the $phase phase, SIG$sig"
  status=$(cat "$d/status")
  [ "$status" = $((128 + ${signal_number[$sig]})) ] || fail "$what: exit status $status"
  cmp -s "$d/before" "$d/after" ||
    fail "$what: terminal mode $(cat "$d/before") became $(cat "$d/after")"
  # The program's last colour, cursor-shape and cursor-visibility sequences.
  local seqs last
  seqs=$(grep -aoE $'\e\\[[0-9;:]*m|\e\\[[0-9]* q|\e\\[\\?25[hl]' "$d/stream" | cat -v)
  last=$(grep -E 'm$' <<<"$seqs" | tail -1)
  [ -z "$last" ] || [ "$last" = '^[[0m' ] || [ "$last" = '^[[m' ] ||
    fail "$what: colours left as $last"
  last=$(grep -E ' q$' <<<"$seqs" | tail -1)
  [ -z "$last" ] || [ "$last" = '^[[0 q' ] || [ "$last" = '^[[ q' ] ||
    fail "$what: cursor shape left as $last"
  last=$(grep -E '25[hl]$' <<<"$seqs" | tail -1)
  [ -z "$last" ] || [ "$last" = '^[[?25h' ] || fail "$what: cursor left hidden"
  # The shell's line after the program's end, written on a fresh line, is in
  # the default colours. (Captured alone, a line comes with every colour it
  # has; only the defaults may be named there.)
  local row line
  row=$(t capture-pane -p | grep -n "^$name ended\$" | tail -1 | cut -d: -f1)
  [ -n "$row" ] || fail "$what: the shell's line after the program is not on the screen"
  line=$(t capture-pane -p -e -S $((row - 1)) -E $((row - 1)))
  grep -aoE $'\e\\[[0-9;:]*m' <<<"$line" | grep -vqE $'^\e\\[((0|39|49);?)*m$' &&
    fail "$what: the shell's text is coloured: $(cat -v <<<"$line")"
  # scrmeter's key line, on the terminal's last row, went with it.
  if [ "${program%_full}" = scrmeter ] && t capture-pane -p | grep -q 'Count:'; then
    fail "$what: the key line is still on the screen"
  fi
  echo "ok: $what: status $status, terminal restored"
}

for sig in INT TERM HUP; do
  for phase in introduction chooser prompt processing reading listing; do
    signal_case lexomat "$phase" "$sig"
  done
  for phase in keys amount; do
    signal_case scrmeter "$phase" "$sig"
    signal_case scrmeter_full "$phase" "$sig"
  done
done
echo "all signal cases passed"
