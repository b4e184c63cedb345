#!/usr/bin/env bash
# The tree follows its .clang-format: every C++ source and header of the
# programs, their tests, fuzz targets, benchmarks and examples. A file that
# differs is named with the first lines clang-format would change, and the
# command that formats it.
# Usage: check_format.sh SOURCE_ROOT [CLANG_FORMAT]
set -uo pipefail
export LC_ALL=C

root=${1:?usage: check_format.sh SOURCE_ROOT [CLANG_FORMAT]}
clang_format=${2:-clang-format}
cd "$root" || exit 2

if ! command -v "$clang_format" >/dev/null; then
  echo "clang-format is not installed (Debian package clang-format)" >&2
  exit 2
fi
[ -f .clang-format ] || { echo "no .clang-format in $root" >&2; exit 2; }

mapfile -d '' files < <(find base console lexomat scrmeter permutix tests fuzz bench examples \
  -path fuzz/corpus -prune -o -type f \( -name '*.cc' -o -name '*.h' \) -print0 2>/dev/null | sort -z)
[ ${#files[@]} -gt 0 ] || { echo "no sources found under $root" >&2; exit 2; }

status=0
for f in "${files[@]}"; do
  if ! "$clang_format" --style=file "$f" | cmp -s - "$f"; then
    echo "not formatted: $f (clang-format -i $f); first differences:" >&2
    "$clang_format" --style=file "$f" | diff "$f" - | head -8 >&2
    status=1
  fi
done
[ $status -eq 0 ] && echo "${#files[@]} files follow .clang-format."
exit $status
