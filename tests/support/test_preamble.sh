# The opening the shell tests share that run a program over files of their
# own. Sourced, never run, by sh (dash) and bash scripts alike, so it keeps
# to POSIX sh:
#
#   . "$(dirname "$0")/../support/test_preamble.sh"
#
#   set -u          an unset variable is an error
#   $bin            the program under test: the script's first argument
#   $dir            a temporary directory, removed at exit (also after a
#                   test took the rights to parts of it away)
#   fail MESSAGE    reports a failed check on standard output and counts it
#                   in $failures; the script decides at its end
#
# A script whose every check builds on the ones before it sets
# first_failure_ends=yes after sourcing: its first failure then ends it
# with status 1.
set -u
bin=$1
dir=$(mktemp -d) || { echo "FAIL: cannot make a temporary directory"; exit 1; }
trap 'chmod -R u+rwx "$dir" 2>/dev/null; rm -rf "$dir"' EXIT
failures=0
first_failure_ends=no
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
  if [ "$first_failure_ends" = yes ]; then exit 1; fi
  return 0
}
