#!/usr/bin/env bash
# The bash completions as a user meets them: the toolkit installed with
# --prefix ~/.local (HOME a fresh directory), an interactive bash in a real
# terminal (tmux) with nothing but bash-completion loaded, and Tab pressed
# after each program's name. bash-completion must find each completion on
# its own, where it looks for a user's, and readline must complete the line.
# Usage: completion_e2e.sh CMAKE BUILD_DIR
set -u
cmake=$1 build=$2
. "$(dirname "$0")/../support/tmux_harness.sh"
harness_init completion

helpers=/usr/share/bash-completion/bash_completion
[ -r "$helpers" ] || { echo "FAIL: bash-completion is not installed (Debian package bash-completion)"; exit 1; }
"$cmake" --install "$build" --prefix "$tmpdir/.local" >"$tmpdir/install.log" 2>&1 ||
  { cat "$tmpdir/install.log"; echo "FAIL: cmake --install failed"; exit 1; }

mkdir "$tmpdir/work" "$tmpdir/work/notes"
: >"$tmpdir/work/report.txt"
cat >"$tmpdir/bashrc" <<RC
PS1='\$ '
PATH=$tmpdir/.local/bin:\$PATH
. $helpers
cd $tmpdir/work
RC
start_session -x 100 -y 20 "env -i HOME=$tmpdir TERM=xterm-256color PATH=/usr/bin:/bin bash --noprofile --rcfile $tmpdir/bashrc -i"
wait_for '^\$$'

# The cursor stands right after TEXT on the prompt's line: the line shows
# it, and the cursor is where readline left it (after a blank it added).
completedTo() {
  local line
  line=$(printf '$ %s' "$1" | sed 's/ *$//; s/[].[*^$\\/]/\\&/g')
  screen_matches "^$line\$" &&
    [ "$(t display-message -p '#{cursor_x}')" = $((2 + ${#1})) ]
}

# typed | the line after Tab, with the blank readline adds after a whole word
while IFS='|' read -r typed completed; do
  [ -n "$typed" ] || continue
  t send-keys -l "$typed"
  t send-keys Tab
  wait_until "'$typed' + Tab did not give '$completed'" completedTo "$completed"
  t send-keys C-u C-l
  wait_until "the line did not clear" completedTo ""
done <<'CASES'
lexomat --li|lexomat --list 
lexomat rep|lexomat report.txt 
lexomat --list rep|lexomat --list report.txt 
lexomat --list no|lexomat --list notes/
scrmeter --ver|scrmeter --version 
scrmeter rep|scrmeter report.txt 
permutix --he|permutix --help 
permutix re|permutix re
CASES
echo "completions: all typed lines completed"
exit 0
