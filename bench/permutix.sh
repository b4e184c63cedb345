#!/usr/bin/env bash
# permutix against cat (the yardstick), GNU sed, perl, sd, python's
# bytes.replace (and tr where it is the peer) on generated files in the page
# cache of the file system under bench/data: median wall times of
# interleaved runs, ratios to cat, peak memory, and whether permutix meets
# its targets. Prints figures; it is no test and fails on nothing but a
# broken set-up.
#
# Beside them, for the sparse workloads (b)-(d), the floor of any filter that
# reads in blocks of permutix's size: bench/permutix_floor.cc, reading and
# writing each block ("reads") and giving it the least pass the workload
# needs ("floor").
#
# usage: bench/permutix.sh            (environment: ROUNDS=21 MEBIBYTES=200
#                                      PERMUTIX=path/to/permutix
#                                      BEFORE=path/to/an/earlier/permutix,
#                                      timed beside it as "before";
#                                      ONLY=pairs for the block of several
#                                      pairs and files edited in place alone)
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=${ROUNDS:-21}
mebibytes=${MEBIBYTES:-200}
data_dir=bench/data
text=$data_dir/permutix-${mebibytes}M.txt          # CR-LF every ~70 bytes
dense=$data_dir/permutix-dense-${mebibytes}M.txt   # CR-LF every 8 bytes
runs=$data_dir/permutix-runs-${mebibytes}M.txt     # runs of a, a b every ~4 KiB

say() { printf '%s\n' "$*" >&2; }

# --- what is needed -------------------------------------------------------

if [ -z "${PERMUTIX:-}" ]; then
  PERMUTIX=build/release/bin/permutix
  if [ ! -x "$PERMUTIX" ]; then
    say "building permutix in build/release"
    cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build/release --target permutix >/dev/null
  fi
fi
[ -x "$PERMUTIX" ] || { say "no permutix binary at $PERMUTIX"; exit 1; }

install_debian_package() {  # package
  if [ "$(id -u)" -ne 0 ]; then return 1; fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y -qq "$1" >/dev/null 2>&1 ||
    { apt-get update -qq >/dev/null 2>&1 && apt-get install -y -qq "$1" >/dev/null 2>&1; }
}

have_sd=1
if ! command -v sd >/dev/null; then
  say "installing sd"
  if ! install_debian_package sd; then
    have_sd=0
    say "sd is not installed (Debian package sd; needs root to install): skipped"
  fi
fi
if [ ! -x /usr/bin/time ] && ! install_debian_package time; then
  say "GNU time is not installed (Debian package time): peak memory is not measured"
fi
floor_bin=$(mktemp -d)/permutix_floor
trap 'rm -rf "$(dirname "$floor_bin")"' EXIT
${CXX:-c++} -std=c++20 -O2 -o "$floor_bin" bench/permutix_floor.cc
# The interpreter itself, not a launcher script in front of it.
python=$(python3 -c 'import sys; print(sys.executable)')

mkdir -p "$data_dir"
want_bytes=$((mebibytes * 1024 * 1024))
for kind in text dense runs; do
  file=${!kind}
  if [ ! -f "$file" ] || [ "$(stat -L -c %s "$file")" -ne "$want_bytes" ]; then
    say "generating $mebibytes MiB ($kind) in $file"
    "$python" bench/permutix_textgen.py "$file" "$mebibytes" "$kind"
  fi
  small=$data_dir/$(basename "$file" "-${mebibytes}M.txt")-1M.txt
  [ -f "$small" ] || head -c $((1024 * 1024)) "$file" > "$small"
done

# --- the workloads ---------------------------------------------------------

workloads=(a a8 b c d e f)
declare -A title=(
  [a]="(a) strip CR-LF pairs"
  [a8]="(a) CR-LF every 8 bytes"
  [b]="(b) rare 11-byte phrase"
  [c]="(c) every blank to _"
  [d]="(d) count \"the\""
  [e]="(e) LF to CR-LF"
  [f]="(f) aa to b in runs of a"
)
declare -A input=([a]=$text [a8]=$dense [b]=$text [c]=$text [d]=$text [e]=$text [f]=$runs)
# The targets: at most this many times cat's time, or, for the sparse
# workloads, the floor's (what any filter reading in permutix's block size
# pays), and at least this many times faster than the fastest peer.
declare -A limit=([a]=1.6 [a8]=1.6 [e]=1.6 [f]=5)
declare -A floor_limit=([b]=1.05 [c]=1.05 [d]=1.05)
declare -A lead=([a]=10 [a8]=10 [b]=10 [c]=5 [d]=10 [e]=10 [f]=10)
# KiB: "about 1.5 MiB". A process's peak resident size moves by some 200 KiB
# from run to run with what the kernel counts (cat itself: 1.6-1.8 MiB).
memory_limit=1638
all_tools=(cat permutix sed perl python tr reads floor)
[ "$have_sd" = 1 ] && all_tools=(cat permutix sed perl sd python tr reads floor)
if [ -n "${BEFORE:-}" ]; then
  [ -x "$BEFORE" ] || { say "no permutix binary at $BEFORE"; exit 1; }
  all_tools=(cat permutix before "${all_tools[@]:2}")
fi
tools_for() {  # workload: the tools that run it (tr only where it is the peer)
  tools=()
  for tool in "${all_tools[@]}"; do
    [ "$tool" = tr ] && [ "$1" != c ] && continue
    case "$tool/$1" in reads/[bcd] | floor/[bcd]) ;; reads/* | floor/*) continue ;; esac
    tools+=("$tool")
  done
}

py_replace() {  # search replace (python bytes literals)
  echo "import sys; d = sys.stdin.buffer.read(); sys.stdout.buffer.write(d.replace($1, $2))"
}
py_count='import sys; d = sys.stdin.buffer.read(); n = d.count(b"the"); sys.stdout.buffer.write(d); print(n, file=sys.stderr)'

# Sets cmd to the command of one tool for one workload. Each peer gets its
# fastest plain idiom; those that cannot count do the same substitution.
set_command() {  # workload tool
  case "$1/$2" in
    */cat) cmd=(cat) ;;
    */before) set_command "$1" permutix; cmd[0]=$BEFORE ;;
    */reads) cmd=("$floor_bin" copy) ;;
    b/floor) cmd=("$floor_bin" scan z) ;;
    c/floor) cmd=("$floor_bin" map ' ' _) ;;
    d/floor) cmd=("$floor_bin" count the) ;;
    a/permutix) cmd=("$PERMUTIX" '\r\n' '\0') ;;
    a/sed) cmd=(sed -z 's/\r\n//g') ;;
    a/perl) cmd=(perl -pe 's/\r\n//g') ;;
    a/sd) cmd=(sd -s $'\r\n' '') ;;
    a/python) cmd=("$python" -c "$(py_replace 'b"\r\n"' 'b""')") ;;
    a8/*) set_command a "$2" ;;
    b/permutix) cmd=("$PERMUTIX" 'azure kayak' 'AZURE KAYAK') ;;
    b/sed) cmd=(sed 's/azure kayak/AZURE KAYAK/g') ;;
    b/perl) cmd=(perl -pe 's/azure kayak/AZURE KAYAK/g') ;;
    b/sd) cmd=(sd -s 'azure kayak' 'AZURE KAYAK') ;;
    b/python) cmd=("$python" -c "$(py_replace 'b"azure kayak"' 'b"AZURE KAYAK"')") ;;
    c/permutix) cmd=("$PERMUTIX" ' ' '_') ;;
    c/sed) cmd=(sed 'y/ /_/') ;;
    c/perl) cmd=(perl -pe 'tr/ /_/') ;;
    c/sd) cmd=(sd -s ' ' '_') ;;
    c/python) cmd=("$python" -c "$(py_replace 'b" "' 'b"_"')") ;;
    c/tr) cmd=(tr ' ' '_') ;;
    d/permutix) cmd=("$PERMUTIX" the the) ;;
    d/sed) cmd=(sed 's/the/the/g') ;;  # cannot count
    d/perl) cmd=(perl -pe '$n += s/the/the/g; END { print STDERR "$n\n" }') ;;
    d/sd) cmd=(sd -s the the) ;;       # cannot count
    d/python) cmd=("$python" -c "$py_count") ;;
    e/permutix) cmd=("$PERMUTIX" '\n' '\r\n') ;;
    e/sed) cmd=(sed 's/$/\r/') ;;
    e/perl) cmd=(perl -pe 's/\n/\r\n/') ;;
    e/sd) cmd=(sd -s $'\n' $'\r\n') ;;
    e/python) cmd=("$python" -c "$(py_replace 'b"\n"' 'b"\r\n"')") ;;
    f/permutix) cmd=("$PERMUTIX" aa b) ;;
    f/sed) cmd=(sed 's/aa/b/g') ;;
    f/perl) cmd=(perl -pe 's/aa/b/g') ;;
    f/sd) cmd=(sd -s aa b) ;;
    f/python) cmd=("$python" -c "$(py_replace 'b"aa"' 'b"b"')") ;;
  esac
}

now_us() { local t=$EPOCHREALTIME; echo "${t/./}"; }

if [ "${ONLY:-}" != pairs ]; then

# --- correctness first: permutix agrees with python -----------------------

say "checking that permutix and python give the same output"
for w in "${workloads[@]}"; do
  set_command "$w" permutix; mine=$("${cmd[@]}" < "${input[$w]}" 2>/dev/null | md5sum)
  set_command "$w" python; theirs=$("${cmd[@]}" < "${input[$w]}" 2>/dev/null | md5sum)
  if [ "$mine" != "$theirs" ]; then say "${title[$w]}: permutix and python disagree"; exit 1; fi
done

# --- timing: every round runs every tool on every workload -----------------

declare -A times=()
say "timing: $rounds rounds of ${#workloads[@]} workloads x ${#all_tools[@]} tools"
for ((round = 1; round <= rounds; round++)); do
  for w in "${workloads[@]}"; do
    # Rotate the order each round so no tool always runs on a warm or cold cache.
    tools_for "$w"
    n=${#tools[@]}
    for ((k = 0; k < n; k++)); do
      tool=${tools[$(((k + round) % n))]}
      set_command "$w" "$tool"
      start=$(now_us)
      "${cmd[@]}" < "${input[$w]}" > /dev/null 2>&1
      end=$(now_us)
      times[$w/$tool]+="$((end - start)) "
    done
  done
  say "  round $round done"
done

fi  # the timing of the workloads (a)-(f)

verdict() { if awk -v v="$1" -v l="$2" "BEGIN { exit !(v $3 l) }"; then echo met; else echo MISSED; fi; }
median_ms() {  # list of microseconds
  tr ' ' '\n' <<< "$1" | grep . | sort -n |
    awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.1f", m / 1000 }'
}

peak_kib() {  # file, then the command
  local input=$1; shift
  if [ ! -x /usr/bin/time ]; then echo "-"; return; fi
  local out
  out=$(mktemp)
  /usr/bin/time -f %M -o "$out" "$@" < "$input" > /dev/null 2>&1 || true
  tail -n 1 "$out"
  rm -f "$out"
}

if [ "${ONLY:-}" != pairs ]; then

# --- the table --------------------------------------------------------------

declare -A median=() memory=()
for w in "${workloads[@]}"; do
  tools_for "$w"
  for tool in "${tools[@]}"; do
    median[$w/$tool]=$(median_ms "${times[$w/$tool]}")
    set_command "$w" "$tool"
    memory[$w/$tool]=$(peak_kib "${input[$w]}" "${cmd[@]}")
  done
done

echo
echo "permutix benchmark: $mebibytes MiB files in the page cache ($(df -T "$data_dir" | awk 'NR == 2 { print $2 }') under $data_dir), output to /dev/null"
echo "machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //'), Linux $(uname -r)"
echo "medians of $rounds interleaved runs"
echo
printf '%-26s %-9s %10s %8s %10s\n' workload tool "median ms" "x cat" "peak KiB"
for w in "${workloads[@]}"; do
  label=${title[$w]}
  cat_ms=${median[$w/cat]}
  tools_for "$w"
  for tool in "${tools[@]}"; do
    ms=${median[$w/$tool]}
    ratio=$(awk -v a="$ms" -v b="$cat_ms" 'BEGIN { printf "%.2f", a / b }')
    note=""
    case "$w/$tool" in d/sed | d/sd) note="  (substitutes, cannot count)" ;; esac
    printf '%-26s %-9s %10s %8s %10s%s\n' "$label" "$tool" "$ms" "$ratio" "${memory[$w/$tool]}" "$note"
    label=""
  done
done

# --- memory against input size ----------------------------------------------

echo
echo "permutix peak memory, 1 MiB against 1 GiB of input (the 1 GiB through a pipe)"
printf '%-26s %12s %12s\n' workload "1 MiB KiB" "1 GiB KiB"
declare -A big_memory=()
for w in "${workloads[@]}"; do
  set_command "$w" permutix
  file=${input[$w]}
  at_small=$(peak_kib "$data_dir/$(basename "$file" "-${mebibytes}M.txt")-1M.txt" "${cmd[@]}")
  if [ -x /usr/bin/time ]; then
    out=$(mktemp)
    { for ((i = 0; i * mebibytes < 1024 + mebibytes; i++)); do cat "$file"; done; } 2>/dev/null |
      head -c $((1024 * 1024 * 1024)) |
      /usr/bin/time -f %M -o "$out" "${cmd[@]}" > /dev/null 2>&1 || true
    at_big=$(tail -n 1 "$out")
    rm -f "$out"
  else
    at_big="-"
  fi
  big_memory[$w]=$at_big
  printf '%-26s %12s %12s\n' "${title[$w]}" "$at_small" "$at_big"
done

# --- the targets --------------------------------------------------------------

echo
echo "targets"
for w in "${workloads[@]}"; do
  ratio=$(awk -v a="${median[$w/permutix]}" -v b="${median[$w/cat]}" 'BEGIN { printf "%.2f", a / b }')
  fastest="" fastest_ms=""
  tools_for "$w"
  for tool in "${tools[@]}"; do
    case $tool in cat | permutix | before | reads | floor) continue ;; esac
    ms=${median[$w/$tool]}
    if [ -z "$fastest_ms" ] || awk -v a="$ms" -v b="$fastest_ms" 'BEGIN { exit !(a < b) }'; then
      fastest=$tool fastest_ms=$ms
    fi
  done
  speedup=$(awk -v a="$fastest_ms" -v b="${median[$w/permutix]}" 'BEGIN { printf "%.1f", a / b }')
  peak=${memory[$w/permutix]}
  big=${big_memory[$w]}
  most=$(printf '%s\n' "$peak" "$big" | grep -v -- - | sort -n | tail -n 1)
  lead_verdict="${speedup}x faster than the fastest peer, $fastest (at least ${lead[$w]}x: $(verdict "$speedup" "${lead[$w]}" '>='))"
  memory_verdict="peak ${peak} KiB, ${big} KiB at 1 GiB (at most $memory_limit: $(verdict "${most:-0}" "$memory_limit" '<='))"
  if [ -n "${floor_limit[$w]:-}" ]; then
    reads_ratio=$(awk -v a="${median[$w/reads]}" -v b="${median[$w/cat]}" 'BEGIN { printf "%.2f", a / b }')
    floor_ratio=$(awk -v a="${median[$w/floor]}" -v b="${median[$w/cat]}" 'BEGIN { printf "%.2f", a / b }')
    over_floor=$(awk -v a="${median[$w/permutix]}" -v b="${median[$w/floor]}" 'BEGIN { printf "%.3f", a / b }')
    echo "${title[$w]}: ${over_floor}x the floor (at most ${floor_limit[$w]}x: $(verdict "$over_floor" "${floor_limit[$w]}" '<=')), ${ratio}x cat; $lead_verdict; $memory_verdict"
    echo "  the floor at this block size: reads alone ${reads_ratio}x cat, with the least pass ${floor_ratio}x cat"
  else
    echo "${title[$w]}: ${ratio}x cat (at most ${limit[$w]}x: $(verdict "$ratio" "${limit[$w]}" '<=')); $lead_verdict; $memory_verdict"
  fi
done

fi  # the workloads (a)-(f)

# --- several pairs in one pass, and files edited in place --------------------
# A block of its own: --pairs with eight pairs against one pair, and
# --in-place against sed -i, perl -pi and sd, on the first PAIRS_MEBIBYTES
# (default 64) of the text. The pairs are the eight most frequent words of
# the text to another word, each between blanks and bare (found inside other
# words too: some 10 million occurrences in 64 MiB), each against one pair
# of its kind; a swap-safe peer must do them in one pass too (perl's and
# python's alternations do; sed's eight expressions run one after another,
# which differs where two such words follow each other, and is timed beside
# them as a peer all the same). The bare words are checked against python's
# alternation, longest first, but not timed beside it.
# Edits in place are timed on a fresh copy each run (the copy not timed);
# permutix also flushes the file and its directory to disk, which the peers
# do not.

pairs_and_in_place() {
  local mib=${PAIRS_MEBIBYTES:-64}
  ((mib <= mebibytes)) || mib=$mebibytes
  local file=$data_dir/permutix-pairs-${mib}M.txt
  [ -f "$file" ] && [ "$(stat -c %s "$file")" -eq $((mib * 1024 * 1024)) ] ||
    head -c $((mib * 1024 * 1024)) "$text" >"$file"
  local words=(the of and to a in is you) others=(one off plus unto an into was thee)
  local pairs=() bare=() sed_script="" perl_map="" py_map=""
  for i in "${!words[@]}"; do
    pairs+=(" ${words[$i]} " " ${others[$i]} ")
    bare+=("${words[$i]}" "${others[$i]}")
    sed_script+="s/ ${words[$i]} / ${others[$i]} /g;"
    perl_map+="\"${words[$i]}\"=>\"${others[$i]}\","
    py_map+="b'${words[$i]}':b'${others[$i]}',"
  done
  local alternation
  alternation=$(IFS='|'; echo "${words[*]}")
  local perl_pairs="BEGIN { %h = ($perl_map) } s/ ($alternation) / \$h{\$1} /g"
  local py_pairs="import re, sys; m = {$py_map}; d = sys.stdin.buffer.read(); sys.stdout.buffer.write(re.sub(rb' ($alternation) ', lambda x: b' ' + m[x.group(1)] + b' ', d))"
  # Longest first, so that python's first alternative that matches is the
  # longest, as permutix's rule has it.
  local longest_first
  longest_first=$(printf '%s\n' "${words[@]}" | awk '{ print length, $0 }' | sort -s -k1,1nr |
    cut -d' ' -f2 | paste -sd'|')
  local py_bare="import re, sys; m = {$py_map}; d = sys.stdin.buffer.read(); sys.stdout.buffer.write(re.sub(rb'($longest_first)', lambda x: m[x.group(1)], d))"

  # name -> command, for standard input to standard output
  declare -A pair_cmd=(
    [one]="$PERMUTIX ' the ' ' one '"
    [pairs1]="$PERMUTIX --pairs ' the ' ' one '"
    [pairs8]="$PERMUTIX --pairs$(printf " '%s'" "${pairs[@]}")"
    [bare1]="$PERMUTIX the one"
    [bare8]="$PERMUTIX --pairs$(printf " '%s'" "${bare[@]}")"
    [sed8]="sed '$sed_script'"
    [perl8]="perl -pe '$perl_pairs'"
    [python8]="$python -c \"$py_pairs\""
  )
  local pair_tools=(one pairs1 pairs8 bare1 bare8 sed8 perl8 python8)
  declare -A pair_title=(
    [one]="permutix, one pair" [pairs1]="--pairs, one pair" [pairs8]="--pairs, eight pairs"
    [bare1]="permutix, one bare word" [bare8]="--pairs, eight bare words"
    [sed8]="sed, eight s///" [perl8]="perl, one alternation" [python8]="python re, one pass"
  )

  say "pairs: checking that --pairs and python's one pass agree"
  mine=$(eval "${pair_cmd[pairs8]}" <"$file" 2>/dev/null | md5sum)
  theirs=$(eval "${pair_cmd[python8]}" <"$file" 2>/dev/null | md5sum)
  [ "$mine" = "$theirs" ] || { say "--pairs and python disagree"; exit 1; }
  mine=$(eval "${pair_cmd[bare8]}" <"$file" 2>/dev/null | md5sum)
  theirs=$("$python" -c "$py_bare" <"$file" 2>/dev/null | md5sum)
  [ "$mine" = "$theirs" ] || { say "--pairs and python disagree on the bare words"; exit 1; }

  # name -> command editing the file named at its end
  declare -A edit_cmd=(
    [permutix]="$PERMUTIX --in-place \"\$target\" -- ' the ' ' one '"
    [permutix8]="$PERMUTIX --pairs --in-place \"\$target\"$(printf " '%s'" -- "${pairs[@]}")"
    [sed]="sed -i 's/ the / one /g' \"\$target\""
    [perl]="perl -pi -e 's/ the / one /g' \"\$target\""
  )
  local edit_tools=(permutix permutix8 sed perl)
  [ "$have_sd" = 1 ] && { edit_cmd[sd]="sd -s ' the ' ' one ' \"\$target\""; edit_tools+=(sd); }
  declare -A edit_title=(
    [permutix]="permutix --in-place" [permutix8]="--in-place, eight pairs" [sed]="sed -i"
    [perl]="perl -pi" [sd]="sd"
  )
  local target=$data_dir/permutix-edit.txt

  declare -A t=()
  say "pairs and in place: $rounds rounds on $mib MiB"
  for ((round = 1; round <= rounds; round++)); do
    local n=${#pair_tools[@]}
    for ((k = 0; k < n; k++)); do
      local tool=${pair_tools[$(((k + round) % n))]}
      start=$(now_us)
      eval "${pair_cmd[$tool]}" <"$file" >/dev/null 2>&1
      end=$(now_us)
      t[p/$tool]+="$((end - start)) "
    done
    n=${#edit_tools[@]}
    for ((k = 0; k < n; k++)); do
      local tool=${edit_tools[$(((k + round) % n))]}
      cp "$file" "$target"
      start=$(now_us)
      eval "${edit_cmd[$tool]}" </dev/null >/dev/null 2>&1
      end=$(now_us)
      t[e/$tool]+="$((end - start)) "
    done
  done

  echo
  echo "several pairs in one pass: $mib MiB of the text, output to /dev/null; medians of $rounds interleaved runs"
  printf '%-26s %10s %10s %10s %12s\n' tool "median ms" "x 1 pair" "peak KiB" "1 GiB KiB"
  local one_ms bare_ms
  one_ms=$(median_ms "${t[p/one]}")
  bare_ms=$(median_ms "${t[p/bare1]}")
  declare -A ms=()
  local pairs8_peak=- pairs8_big=-
  for tool in "${pair_tools[@]}"; do
    ms[$tool]=$(median_ms "${t[p/$tool]}")
    local ratio peak big="" out base=$one_ms
    # The bare words against one bare word, the rest against one pair.
    case "$tool" in bare*) base=$bare_ms ;; esac
    ratio=$(awk -v a="${ms[$tool]}" -v b="$base" 'BEGIN { printf "%.2f", a / b }')
    peak=$(eval "peak_kib \"\$file\" ${pair_cmd[$tool]}")
    if [ "$tool" = pairs8 ] && [ -x /usr/bin/time ]; then
      out=$(mktemp)
      { for ((i = 0; i * mib < 1024 + mib; i++)); do cat "$file"; done; } 2>/dev/null |
        head -c $((1024 * 1024 * 1024)) |
        eval "/usr/bin/time -f %M -o \"\$out\" ${pair_cmd[$tool]}" >/dev/null 2>&1 || true
      big=$(tail -n 1 "$out")
      rm -f "$out"
      pairs8_big=$big pairs8_peak=$peak
    fi
    printf '%-26s %10s %10s %10s %12s\n' "${pair_title[$tool]}" "${ms[$tool]}" "$ratio" "$peak" "$big"
  done

  echo
  echo "files edited in place: $mib MiB of the text, ' the ' to ' one ' (and the eight pairs); medians of $rounds interleaved runs"
  printf '%-26s %10s\n' tool "median ms"
  for tool in "${edit_tools[@]}"; do
    printf '%-26s %10s\n' "${edit_title[$tool]}" "$(median_ms "${t[e/$tool]}")"
  done
  rm -f "$target"

  echo
  echo "targets (pairs)"
  local over over_bare
  over=$(awk -v a="${ms[pairs8]}" -v b="$one_ms" 'BEGIN { printf "%.2f", a / b }')
  over_bare=$(awk -v a="${ms[bare8]}" -v b="$bare_ms" 'BEGIN { printf "%.2f", a / b }')
  # Fixed memory: the peak through 1 GiB no higher than at this size, within
  # what the kernel's count moves by from run to run.
  local grown
  grown=$(awk -v a="$pairs8_big" -v b="$pairs8_peak" 'BEGIN { print a - b }')
  echo "eight pairs: ${over}x one pair (at most 2x: $(verdict "$over" 2 '<=')); peak ${pairs8_peak} KiB at $mib MiB, ${pairs8_big} KiB at 1 GiB (fixed, within 256 KiB: $(verdict "$grown" 256 '<='))"
  echo "eight bare words: ${over_bare}x one bare word (at most 2x: $(verdict "$over_bare" 2 '<='))"
}
pairs_and_in_place
