#!/usr/bin/env bash
# Installs the build tree into a fresh prefix, and once more staged under
# DESTDIR as a packager does, and checks that exactly the three programs,
# their manual pages and bash completions, and the copyright and changelog
# land there, unchanged, where man and bash-completion find them (the
# package's lintian overrides stay out of a plain install).
# Usage: check_install.sh CMAKE BUILD_DIR SOURCE_DIR
set -uo pipefail
export LC_ALL=C.UTF-8

cmake=$1 build=$2 source=$3
programs=(lexomat permutix scrmeter)
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT

# The files under ROOT, one relative path a line, sorted.
listTree() { (cd "$1" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort); }

# Checks the installed tree ROOT (the prefix as seen from outside).
checkTree() {
  local root=$1 what=$2 expected actual p src inst
  expected=$(
    {
      for p in "${programs[@]}"; do
        echo "bin/$p"
        # Compressed or not, as gzip was found when the tree was configured.
        if [ -e "$root/share/man/man1/$p.1.gz" ]; then echo "share/man/man1/$p.1.gz"
        else echo "share/man/man1/$p.1"; fi
        echo "share/bash-completion/completions/$p"
      done
      echo share/doc/textkit/copyright
      if [ -e "$root/share/doc/textkit/changelog.gz" ]; then echo share/doc/textkit/changelog.gz
      else echo share/doc/textkit/changelog; fi
    } | LC_ALL=C sort)
  actual=$(listTree "$root")
  [ "$actual" = "$expected" ] ||
    fail "$what installed"$'\n'"$actual"$'\n'"wanted"$'\n'"$expected"

  for p in "${programs[@]}"; do
    inst=$root/bin/$p
    [ -x "$inst" ] || fail "$what: bin/$p is not executable"
    cmp -s "$inst" "$build/bin/$p" || fail "$what: bin/$p differs from the built program"
    src=$source/man/$p.1
    if [ -e "$root/share/man/man1/$p.1.gz" ]; then
      gzip -dc "$root/share/man/man1/$p.1.gz" | cmp -s - "$src" ||
        fail "$what: share/man/man1/$p.1.gz does not hold man/$p.1"
    elif [ -e "$root/share/man/man1/$p.1" ]; then
      cmp -s "$root/share/man/man1/$p.1" "$src" ||
        fail "$what: share/man/man1/$p.1 differs from man/$p.1"
    fi
    cmp -s "$root/share/bash-completion/completions/$p" "$source/completions/$p" ||
      fail "$what: share/bash-completion/completions/$p differs from completions/$p"
  done
  cmp -s "$root/share/doc/textkit/copyright" "$build/doc/copyright" ||
    fail "$what: share/doc/textkit/copyright differs from the one made from LICENSE"
  if [ -e "$root/share/doc/textkit/changelog.gz" ]; then
    gzip -dc "$root/share/doc/textkit/changelog.gz" | cmp -s - "$source/packaging/debian/changelog" ||
      fail "$what: share/doc/textkit/changelog.gz does not hold packaging/debian/changelog"
  fi
}

if ! "$cmake" --install "$build" --prefix "$tmp/prefix" >"$tmp/install.log" 2>&1; then
  cat "$tmp/install.log" >&2
  fail "cmake --install --prefix failed"
else
  checkTree "$tmp/prefix" "cmake --install --prefix"
  # man finds the pages by the prefix's layout alone.
  if command -v man >/dev/null; then
    for p in "${programs[@]}"; do
      found=$(man -M "$tmp/prefix/share/man" -w "$p" 2>/dev/null)
      case $found in
        "$tmp/prefix/share/man/man1/$p.1"*) ;;
        *) fail "man -M PREFIX/share/man -w $p gave '$found'" ;;
      esac
    done
  fi
fi

# A staged install must put everything under DESTDIR/usr and nothing
# elsewhere: an absolute path in an install rule would escape the stage.
if ! DESTDIR=$tmp/stage "$cmake" --install "$build" --prefix /usr >"$tmp/stage.log" 2>&1; then
  cat "$tmp/stage.log" >&2
  fail "cmake --install with DESTDIR failed"
else
  outside=$(cd "$tmp/stage" && find . -mindepth 1 -maxdepth 1 ! -name usr)
  [ -z "$outside" ] || fail "DESTDIR install wrote outside usr/: $outside"
  checkTree "$tmp/stage/usr" "DESTDIR install"
fi

exit $status
