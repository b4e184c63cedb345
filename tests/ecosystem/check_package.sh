#!/usr/bin/env bash
# Builds the Debian package from the build tree in a fresh directory and
# checks what dpkg will see: the file list with owners and modes, the control
# fields, manual pages and changelog compressed the way Debian ships them,
# the copyright file, the bash completions, stripped programs, and lintian's
# verdict: no error and no warning.
# Usage: check_package.sh CPACK BUILD_DIR SOURCE_DIR VERSION
set -uo pipefail
export LC_ALL=C.UTF-8

cpack=$1 build=$2 source=$3 version=$4
programs=(lexomat permutix scrmeter)
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

for tool in dpkg dpkg-deb dpkg-shlibdeps dpkg-parsechangelog gzip lintian; do
  command -v "$tool" >/dev/null ||
    { echo "FAIL: $tool is not installed (Debian packages dpkg, dpkg-dev, gzip, lintian)" >&2; exit 1; }
done
arch=$(dpkg --print-architecture)

tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT

if ! "$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/out" >"$tmp/cpack.log" 2>&1; then
  cat "$tmp/cpack.log" >&2
  echo "FAIL: cpack could not build the package" >&2
  exit 1
fi
# CPack reads its configuration back as CMake code; a value that does not
# survive that trip (a pattern's backslash, a quote) shows as a warning.
if grep -q 'CMake .*Warning' "$tmp/cpack.log"; then
  fail "cpack warned:"$'\n'"$(cat "$tmp/cpack.log")"
fi
deb=$tmp/out/textkit_${version}_${arch}.deb
[ -f "$deb" ] || { echo "FAIL: no $(basename "$deb"); cpack made: $(ls "$tmp/out")" >&2; exit 1; }

# ---- Contents: "mode owner path", one a line ----
actual=$(dpkg-deb -c "$deb" | awk '{ print $1, $2, $NF }' | LC_ALL=C sort)
expected=$(
  {
    for d in ./usr/ ./usr/bin/ ./usr/share/ ./usr/share/man/ ./usr/share/man/man1/ \
             ./usr/share/bash-completion/ ./usr/share/bash-completion/completions/ \
             ./usr/share/doc/ ./usr/share/doc/textkit/ \
             ./usr/share/lintian/ ./usr/share/lintian/overrides/; do
      echo "drwxr-xr-x root/root $d"
    done
    for p in "${programs[@]}"; do
      echo "-rwxr-xr-x root/root ./usr/bin/$p"
      echo "-rw-r--r-- root/root ./usr/share/man/man1/$p.1.gz"
      echo "-rw-r--r-- root/root ./usr/share/bash-completion/completions/$p"
    done
    echo "-rw-r--r-- root/root ./usr/share/doc/textkit/copyright"
    echo "-rw-r--r-- root/root ./usr/share/doc/textkit/changelog.gz"
    echo "-rw-r--r-- root/root ./usr/share/lintian/overrides/textkit"
  } | LC_ALL=C sort)
[ "$actual" = "$expected" ] ||
  fail "package contents"$'\n'"$actual"$'\n'"wanted"$'\n'"$expected"

# ---- Control fields ----
field() { dpkg-deb -f "$deb" "$1"; }
want() {  # field, wanted value
  local got
  got=$(field "$1")
  [ "$got" = "$2" ] || fail "$1: '$got', wanted '$2'"
}
want Package textkit
want Version "$version"
want Architecture "$arch"
want Maintainer "textkit developers <textkit@localhost>"
want Section utils
want Priority optional

# The dependencies are computed from the programs: whatever else they need,
# every program needs the C library.
depends=$(field Depends)
case $depends in
  *libc6*) ;;
  *) fail "Depends: '$depends' does not name libc6; were they computed?" ;;
esac

# Debian's rules for a description: a synopsis line under 80 characters, then
# an extended description.
description=$(field Description)
synopsis=$(printf '%s\n' "$description" | head -n1)
[ -n "$synopsis" ] && [ ${#synopsis} -lt 80 ] ||
  fail "Description synopsis '$synopsis' is empty or too long"
[ "$(printf '%s\n' "$description" | wc -l)" -gt 1 ] ||
  fail "Description has no extended description"

installedSize=$(field Installed-Size)
[[ $installedSize =~ ^[0-9]+$ ]] || fail "Installed-Size: '$installedSize'"

# ---- The files themselves ----
dpkg-deb -x "$deb" "$tmp/root" || { echo "FAIL: dpkg-deb -x failed" >&2; exit 1; }
for p in "${programs[@]}"; do
  # gzip -9n: no name, no time stamp, so the same page gives the same bytes.
  gzip -9n -c "$source/man/$p.1" | cmp -s - "$tmp/root/usr/share/man/man1/$p.1.gz" ||
    fail "usr/share/man/man1/$p.1.gz is not man/$p.1 compressed with gzip -9n"
  if command -v readelf >/dev/null &&
     readelf -S "$tmp/root/usr/bin/$p" 2>/dev/null | grep -q '\.debug_info'; then
    fail "usr/bin/$p still carries debugging information"
  fi
  if command -v readelf >/dev/null &&
     readelf -S "$tmp/root/usr/bin/$p" 2>/dev/null | grep -qE '\.comment|\.note[[:space:]]'; then
    fail "usr/bin/$p still carries the .comment or .note section"
  fi
  cmp -s "$source/completions/$p" "$tmp/root/usr/share/bash-completion/completions/$p" ||
    fail "usr/share/bash-completion/completions/$p is not completions/$p"
done

doc=$tmp/root/usr/share/doc/textkit
cmp -s "$build/doc/copyright" "$doc/copyright" ||
  fail "usr/share/doc/textkit/copyright is not the one made from LICENSE"
gzip -9n -c "$source/packaging/debian/changelog" | cmp -s - "$doc/changelog.gz" ||
  fail "usr/share/doc/textkit/changelog.gz is not packaging/debian/changelog compressed with gzip -9n"
# The changelog's newest entry is this version's.
logged=$(dpkg-parsechangelog -l "$source/packaging/debian/changelog" -S Version 2>&1)
[ "$logged" = "$version" ] ||
  fail "packaging/debian/changelog's newest entry is for '$logged', the project is $version"
cmp -s "$source/packaging/debian/lintian-overrides" "$tmp/root/usr/share/lintian/overrides/textkit" ||
  fail "usr/share/lintian/overrides/textkit is not packaging/debian/lintian-overrides"

# ---- lintian: no error, no warning; every override still needed ----
lintian --fail-on error,warning --display-info "$deb" >"$tmp/lintian.log" 2>&1 ||
  fail "lintian:"$'\n'"$(cat "$tmp/lintian.log")"
if grep -Eq '^[EW]: |unused-override|mismatched-override' "$tmp/lintian.log"; then
  fail "lintian:"$'\n'"$(cat "$tmp/lintian.log")"
fi

exit $status
