#!/usr/bin/env bash
# Checks that the toolkit keeps its lines: lexomat and scrmeter use the
# console and nothing of each other, the console knows no program, and
# permutix uses nothing of the others. Product code includes nothing from
# tests/, fuzz/ or bench/ either, and console/internals.h (the console's
# private bookkeeping) is included by the console's own sources alone.
#
# Two levels are checked: every #include in the four product folders (by
# the folder the included file lies in), and the libraries each product
# target links, followed through the libraries they link in turn.
#
# Usage: check_layering.sh SOURCE_ROOT [LINKS_FILE]
#   LINKS_FILE: one line per product target, written by the build:
#     FOLDER TARGET ITEM... (the items of its link properties, as CMake
#     holds them; only the names of the targets listed count). Lines of the
#     folder "tests" name the test support's libraries (the headless
#     backend among them), which no product target may link.
set -uo pipefail
export LC_ALL=C

root=${1:?usage: check_layering.sh SOURCE_ROOT [LINKS_FILE]}
links=${2:-}
status=0

# The folders each product folder may use, itself included. lexomat has
# three rooms: the words (no screen), and the listing and the screens, which
# both use the words and nothing of each other; its program.cc and main.cc,
# beside them, wire them together.
allowed() {
  case $1 in
    base) echo "base" ;;
    console) echo "console base" ;;
    lexomat/words) echo "lexomat/words base" ;;
    lexomat/listing) echo "lexomat/listing lexomat/words base" ;;
    lexomat/screens) echo "lexomat/screens lexomat/words console base" ;;
    lexomat) echo "lexomat lexomat/words lexomat/listing lexomat/screens console base" ;;
    scrmeter) echo "scrmeter console base" ;;
    permutix) echo "permutix" ;;
  esac
}
rule() {
  case $1 in
    base) echo "the base library knows no screen and no program" ;;
    console) echo "the console knows no program" ;;
    lexomat/words) echo "lexomat's words know no screen, no listing and no other program" ;;
    lexomat/listing) echo "lexomat's listing uses its words and no screen" ;;
    lexomat/screens) echo "lexomat's screens use its words and the console, not its listing" ;;
    lexomat | scrmeter) echo "$1 uses the console and nothing of the other programs" ;;
    permutix) echo "permutix uses nothing of the others" ;;
    tests) echo "the test support is for tests alone" ;;
  esac
}
# The folder a path of the tree belongs to: its first component, or for
# lexomat its room.
folder_of() {
  case $1 in
    lexomat/words/* | lexomat/listing/* | lexomat/screens/*) echo "${1%/"${1#lexomat/*/}"}" ;;
    *) echo "${1%%/*}" ;;
  esac
}
products="base console lexomat scrmeter permutix"
# Folders of the tree an include may reach; any other first component is a
# system or third-party header.
tree_folders="$products tests fuzz bench examples"

# ---- Includes ----
for folder in $products; do
  [ -d "$root/$folder" ] || { echo "FAIL: no folder $root/$folder" >&2; status=1; continue; }
  while IFS= read -r -d '' file; do
    rel=${file#"$root"/}
    here=$(folder_of "$rel")
    # FILE:LINE:TARGET for every include, "../" resolved against the
    # including file's folder; a bare name found beside the file is its own.
    while IFS=: read -r line target; do
      [ -n "$target" ] || continue
      first=${target%%/*}
      [ "$first" != "$target" ] || continue  # no folder: not a tree header
      if [ "$target" = console/internals.h ] && [ "$here" != console ]; then
        echo "FAIL: $rel:$line includes $target: only the console's own sources reach its internals" >&2
        status=1
        continue
      fi
      case " $tree_folders " in *" $first "*) ;; *) continue ;; esac
      case " $(allowed "$here") " in
        *" $(folder_of "$target") "*) ;;
        *) echo "FAIL: $rel:$line includes $target: $(rule "$here")" >&2; status=1 ;;
      esac
    done < <(awk -v rel="$rel" -v root="$root" '
      function normal(path,    n, parts, out, i, k) {
        n = split(path, parts, "/"); k = 0
        for (i = 1; i <= n; i++) {
          if (parts[i] == "" || parts[i] == ".") continue
          if (parts[i] == "..") { if (k > 0) k--; continue }
          out[++k] = parts[i]
        }
        path = ""
        for (i = 1; i <= k; i++) path = path (i > 1 ? "/" : "") out[i]
        return path
      }
      /^[ \t]*#[ \t]*include[ \t]*["<]/ {
        s = $0
        sub(/^[ \t]*#[ \t]*include[ \t]*/, "", s)
        quoted = substr(s, 1, 1) == "\""
        s = substr(s, 2)
        sub(/[">].*$/, "", s)
        dir = rel; sub(/\/[^\/]*$/, "", dir)
        if (quoted && (s ~ /^\.\.?\// || (getline probe < (root "/" dir "/" s)) >= 0)) {
          close(root "/" dir "/" s)
          s = normal(dir "/" s)
        }
        print FNR ":" s
      }' "$file")
  done < <(find "$root/$folder" -type f \( -name '*.h' -o -name '*.hh' -o -name '*.hpp' \
             -o -name '*.cc' -o -name '*.cpp' -o -name '*.inc' \) -print0 | sort -z)
done

# ---- Links ----
if [ -n "$links" ]; then
  if [ ! -r "$links" ]; then
    echo "FAIL: cannot read the link list $links" >&2
    status=1
  else
    # The folder of every product target, then everything each one reaches.
    # A test support library may link anything; it is only ever reached.
    while read -r folder target dep_folder dep; do
      [ "$folder" != tests ] || continue
      case " $(allowed "$folder") " in
        *" $dep_folder "*) ;;
        *) why=$(rule "$folder")
           [ "$dep_folder" != tests ] || why=$(rule tests)
           echo "FAIL: $target ($folder) links $dep ($dep_folder): $why" >&2
           status=1 ;;
      esac
    done < <(awk '
      { folder[$2] = $1; line[$2] = $0 }
      END {
        for (t in line) {
          n = split(line[t], items, /[ \t$<>:,;]+/)
          for (i = 3; i <= n; i++) if (items[i] in folder) edge[t, items[i]] = 1
        }
        # Reach through the libraries that the linked libraries link.
        do {
          grown = 0
          for (a in folder) for (b in folder) if ((a, b) in edge)
            for (c in folder) if ((b, c) in edge && !((a, c) in edge)) { edge[a, c] = 1; grown = 1 }
        } while (grown)
        for (a in folder) for (b in folder)
          if ((a, b) in edge && folder[b] != folder[a]) print folder[a], a, folder[b], b
      }' "$links" | sort)
  fi
fi

[ $status -eq 0 ] && echo "The includes${links:+ and links} keep the toolkit's lines."
exit $status
