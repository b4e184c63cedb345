#!/bin/sh
# lexomat across machines: the README's recipe for partial tables made over
# ssh, taken from the README and run as it stands, against a real sshd of
# the test's own (unprivileged, on a private port of 127.0.0.1, with its own
# host key and a throwaway user key). GNU parallel sends each document to
# the "remote" side, lexomat makes its partial table there, the table comes
# back and is merged here; the merge equals --list over the same corpus.
#
# sshd, when not run as root, can only log in the user it runs as, so the
# whole test runs as one user. Run as root, it makes a throwaway system user
# (no password, its home in the test's directory), runs as that user and
# removes it at the end, also when interrupted or timed out.
#
# Usage: lexomat_corpus_ssh.sh LEXOMAT-BINARY README
# (status 77: openssh-server, ssh, GNU parallel, rsync or, under root,
# useradd or setpriv missing)
set -u
export LC_ALL=C

skip() { echo "$*: skipped"; exit 77; }

# The part run as the test's user, in DIR (which it owns), with DIR/bin
# holding lexomat and DIR/recipe.sh the README's recipe.
run_as_user() {
  dir=$1 remote_home=$2
  cd "$dir" || exit 1
  failures=0
  fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
  export HOME="$dir/home" PATH="$dir/bin:/usr/bin:/bin"

  ssh-keygen -q -t ed25519 -N '' -C textkit-test-host -f host_key || exit 1
  ssh-keygen -q -t ed25519 -N '' -C textkit-test-user -f user_key || exit 1
  cp user_key.pub authorized_keys
  # The client trusts this host key alone, under an alias that every host
  # name of the recipe is checked as.
  echo "textkit-test-sshd $(cut -d' ' -f1,2 host_key.pub)" >known_hosts

  # Any host name the recipe gives goes to this sshd on 127.0.0.1: the
  # client config matches every host and names the address itself.
  sshd_pid=""
  trap 'stop_sshd' EXIT
  trap 'exit 1' INT TERM HUP
  stop_sshd() {
    [ -n "$sshd_pid" ] || return 0
    kill "$sshd_pid" 2>/dev/null
    wait "$sshd_pid" 2>/dev/null
    sshd_pid=""
  }
  # A free port is found by trying: sshd ends at once when its port is
  # taken (another test, another run beside this one).
  for try in 1 2 3 4 5 6 7 8; do
    port=$(awk -v s="$$$try" 'BEGIN { srand(s); print 20000 + int(rand() * 40000) }')
    cat >sshd_config <<EOF
ListenAddress 127.0.0.1
Port $port
HostKey $dir/host_key
PidFile none
AuthorizedKeysFile $dir/authorized_keys
AuthenticationMethods publickey
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
StrictModes no
PermitUserEnvironment no
AllowTcpForwarding no
X11Forwarding no
PrintMotd no
SetEnv PATH=$dir/bin:/usr/bin:/bin
EOF
    : >sshd.log
    /usr/sbin/sshd -D -e -f "$dir/sshd_config" 2>>sshd.log &
    sshd_pid=$!
    n=0
    while [ $n -lt 100 ] && kill -0 "$sshd_pid" 2>/dev/null &&
      ! grep -q "Server listening" sshd.log; do
      sleep 0.05
      n=$((n + 1))
    done
    grep -q "Server listening" sshd.log && break
    stop_sshd
  done
  [ -n "$sshd_pid" ] || { echo "FAIL: sshd did not start:"; cat sshd.log; exit 1; }

  cat >ssh_config <<EOF
Host *
  HostName 127.0.0.1
  Port $port
  User $(id -un)
  IdentityFile $dir/user_key
  IdentitiesOnly yes
  IdentityAgent none
  HostKeyAlias textkit-test-sshd
  UserKnownHostsFile $dir/known_hosts
  GlobalKnownHostsFile /dev/null
  StrictHostKeyChecking yes
  CheckHostIP no
  BatchMode yes
  ControlMaster no
  ControlPath none
  ProxyCommand none
  LogLevel ERROR
  # The quickest key exchange: the recipe logs in four times a document.
  KexAlgorithms curve25519-sha256
EOF
  export PARALLEL_SSH="ssh -F $dir/ssh_config"

  out=$($PARALLEL_SSH host1 'command -v lexomat; echo "$HOME"' 2>&1) ||
    { echo "FAIL: no login through the test's sshd: $out"; cat sshd.log; exit 1; }
  [ "$(echo "$out" | head -n 1)" = "$dir/bin/lexomat" ] ||
    fail "the remote side does not find the test's lexomat: $out"

  # 24 documents, three of them with more different words (3500) than the
  # interactive program's table holds (so a partial table that kept only
  # part of a document shows), the others as the local corpus test's.
  mkdir work work/corpus
  cd work || exit 1
  awk 'BEGIN {
    srand(23);
    split("the of and a to in is The Paris NASA x.  Then? well--known wait... so!  It" \
          " Smith smith don'"'"'t 1984 $5 (see) [note] McDonald iPod", v, " ");
    n = length(v);
    for (f = 0; f < 24; f++) {
      file = sprintf("corpus/doc%02d.txt", f);
      if (f % 8 == 3) {
        for (w = 0; w < 3500; w++) printf "w%d%s", f * 10000 + w, (w % 9 == 8 ? "\n" : " ") > file;
        printf "\n" > file;
        close(file);
        continue;
      }
      lines = 1 + int(rand() * 12);
      for (l = 0; l < lines; l++) {
        len = 4 + int(rand() * 12);
        s = "";
        for (w = 0; w < len; w++) s = s v[1 + int(rand() * n)] (rand() < 0.1 ? ".  " : " ");
        if (rand() < 0.05) { t = s; while (length(s) < 300) s = s t; }
        printf "%s%s", s, (rand() < 0.3 ? "\r\n" : "\n") > file;
      }
      close(file);
    }
  }'

  lexomat --list corpus/*.txt >whole 2>whole.err || fail "--list over the corpus: status $?"
  [ -s whole ] || fail "--list over the corpus listed nothing"

  # The recipe, as the README gives it, in a shell of its own.
  sh -e ../recipe.sh >merged 2>merged.err || fail "the recipe: status $?: $(cat merged.err)"
  [ "$(ls ./*.part 2>/dev/null | wc -l)" = 24 ] ||
    fail "the recipe returned $(ls ./*.part 2>/dev/null | wc -l) partial tables of 24"
  cmp -s whole merged || fail "the merge differs from --list over the corpus"
  grep -E '^(TOTAL|NUMBER)' whole.err >whole.totals
  grep -E '^(TOTAL|NUMBER)' merged.err >merged.totals
  [ -s whole.totals ] && cmp -s whole.totals merged.totals ||
    fail "the merged totals differ: $(cat merged.err)"

  # Every job went through this sshd: each logs in at least twice (the
  # document sent, the table made and returned).
  logins=$(grep -c "Accepted publickey" ../sshd.log)
  [ "$logins" -ge 48 ] || fail "only $logins logins through the test's sshd"

  # The documents and the tables did not stay on the remote side.
  if [ -n "$remote_home" ]; then
    left=$(find "$remote_home" -type f \( -name '*.txt' -o -name '*.part' \) | head -n 3)
    [ -z "$left" ] || fail "files left on the remote side: $left"
  fi

  stop_sshd
  [ "$failures" = 0 ] && echo "all ssh corpus checks passed"
  [ "$failures" = 0 ]
}

if [ "${1:-}" = --as-user ]; then
  run_as_user "$2" "$3"
  exit
fi

bin=$1 readme=$2
[ -x /usr/sbin/sshd ] || skip "openssh-server (/usr/sbin/sshd) not installed"
for tool in ssh ssh-keygen parallel rsync; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool not found"
done

top=$(mktemp -d) || exit 1
user=""
cleanup() {
  if [ -n "$user" ]; then
    # Interrupted, the user's processes may still be ending (userdel
    # refuses a user that has any): up to ten seconds for them.
    n=0
    until userdel "$user" 2>/dev/null; do
      n=$((n + 1))
      [ $n -lt 50 ] || { echo "the test's user $user could not be removed"; break; }
      sleep 0.2
    done
    user=""
  fi
  rm -rf "$top"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
chmod 755 "$top"
mkdir "$top/bin" "$top/home"
cp "$bin" "$top/bin/lexomat" || exit 1
cp "$0" "$top/test.sh" || exit 1
# The recipe: the first sh block after the line that marks it.
awk '/<!-- the recipe lexomat.corpus_ssh runs -->/ { found = 1; next }
     found == 1 && /^```sh/ { found = 2; next }
     found == 2 && /^```/ { exit }
     found == 2 { print }' "$readme" >"$top/recipe.sh"
[ -s "$top/recipe.sh" ] || { echo "FAIL: no recipe found in $readme"; exit 1; }
grep -q -- --sshlogin "$top/recipe.sh" || { echo "FAIL: the recipe uses no --sshlogin"; exit 1; }

if [ "$(id -u)" != 0 ]; then
  run_as_user "$top" ""
  exit
fi

# Under root: a system user of the test's own, no password, no shell
# startup files, its home in the test's directory.
command -v useradd >/dev/null 2>&1 && command -v setpriv >/dev/null 2>&1 ||
  skip "useradd or setpriv not found to make the test's own user"
name="tk-ssh-$$"
useradd --system --user-group --no-create-home --home-dir "$top/home" \
  --shell /bin/sh --comment "textkit ssh test" "$name" 2>/dev/null ||
  skip "no user could be made for the test (useradd failed)"
user=$name
chown -R "$user:$user" "$top"
# A time limit below CTest's, so that the user is removed after a hang too;
# in the foreground, so that Ctrl-C and the like reach the inner part.
timeout --foreground -k 5 240 setpriv --reuid="$user" --regid="$user" --init-groups \
  env -i PATH=/usr/bin:/bin LC_ALL=C sh "$top/test.sh" --as-user "$top" "$top/home"
