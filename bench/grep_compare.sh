#!/usr/bin/env bash
# Times `olks grep` against `grep -P`, `grep -E` and, when installed,
# ripgrep on deterministic haystacks of about 24 MB (English prose, Russian
# prose, repeated Unicode character records; bench/grep_corpus.py) and
# checks that every command prints the same bytes as olks grep.
#
# usage: bench/grep_compare.sh [OLKS] [ROUNDS]
#   OLKS    the olks binary (default build/tools/olks/olks)
#   ROUNDS  timed rounds per command (default 7); the tools take turns in
#           each round and the table shows medians
# The haystacks are written once to $GREP_BENCH_DIR (default build/grep-bench).
# Ratios are peer time / olks time: above 1 olks is faster.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
olks=$(realpath "${1:-$here/../build/tools/olks/olks}")
rounds=${2:-7}
work=${GREP_BENCH_DIR:-$here/../build/grep-bench}
python3 "$here/grep_corpus.py" "$work"
cd "$work"
export LC_ALL=C.UTF-8
have_rg=0
command -v rg >/dev/null && have_rg=1

# name | file | options (one word) | pattern | flags: E grep -E shares the
# syntax, P ripgrep needs --pcre2 for it
cases=(
  "literal-count|english.txt|-c|Sherlock Holmes|E"
  "literal-none|english.txt|-c|Sherlock Zebedee|E"
  "literal-n|english.txt|-n|Holmes|E"
  "literal-ic|english.txt|-ic|sherlock holmes|E"
  "names-5|english.txt|-c|Sherlock|Holmes|Watson|Lestrade|Hudson|E"
  "words-o|english.txt|-o|\\w+|E"
  "long-words|english.txt|-c|\\b\\w{12,}\\b|E"
  "two-capitals|english.txt|-c|[A-Z][a-z]+ [A-Z][a-z]+|E"
  "ing-ed|english.txt||.*ing.*ed.*|E"
  "double-letter|english.txt|-c|(\\w)\\1|EP"
  "cyrillic-literal|russian.txt|-c|Холмс|E"
  "cyrillic-o|russian.txt|-o|\\p{Cyrillic}+|-"
  "ucd-field|records.txt|-c|^[0-9A-F]{4,6};Lu;|E"
  "names-ic|english.txt|-ic|holmes|watson|lestrade|hudson|moriarty|E"
  "email-o|english.txt|-o|[\\w.+-]+@[\\w-]+\\.\\w+|-"
  "small-file|small.txt|-n|Holmes|E"
  "invert-count|english.txt|-vc|the|E"
  "word-count|english.txt|-cw|Holmes|E"
)

now_us() { local t=${EPOCHREALTIME/./}; echo "${t#0}"; }

# run TOOL OPTIONS PATTERN FILE > output; prints the wall time in microseconds
run_tool() {
  local tool=$1 pattern=$3 file=$4 out=$5 start end
  local args=()
  [ -n "$2" ] && args+=("$2")
  args+=(-e "$pattern" "$file")
  start=$(now_us)
  case $tool in
    olks) "$olks" grep "${args[@]}" >"$out" || true ;;
    grepP) grep -P "${args[@]}" >"$out" || true ;;
    grepE) grep -E "${args[@]}" >"$out" || true ;;
    rg) rg --no-config "${@:6}" "${args[@]}" >"$out" || true ;;
  esac
  end=$(now_us)
  echo $((end - start))
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

declare -A times
tools=(olks grepP grepE)
[ "$have_rg" = 1 ] && tools+=(rg)
for ((round = 0; round < rounds; ++round)); do
  for entry in "${cases[@]}"; do
    IFS='|' read -r name file opts rest <<<"$entry"
    pattern=${rest%|*}
    flags=${rest##*|}
    rgflags=()
    [[ $flags == *P* ]] && rgflags=(--pcre2)
    for tool in "${tools[@]}"; do
      [ "$tool" = grepE ] && [[ $flags != *E* ]] && continue
      t=$(run_tool "$tool" "$opts" "$pattern" "$file" "out.$name.$tool" "${rgflags[@]}")
      times[$name.$tool]="${times[$name.$tool]:-} $t"
    done
  done
done

ratio() { awk -v p="$1" -v o="$2" 'BEGIN { if (p == "" || o == 0) print "-"; else printf "%.2f", p / o }'; }
ms() { [ -z "$1" ] && echo "-" || awk -v t="$1" 'BEGIN { printf "%.1f", t / 1000 }'; }

printf '%-17s %8s %8s %6s %8s %6s %8s %6s  %s\n' case olks_ms grepP_ms ratio grepE_ms ratio rg_ms ratio outputs
logP=0 logR=0 n=0 nR=0 minP=999 minR=999
for entry in "${cases[@]}"; do
  IFS='|' read -r name file opts rest <<<"$entry"
  o=$(tr ' ' '\n' <<<"${times[$name.olks]}" | grep . | median)
  row=("$name" "$(ms "$o")")
  notes=""
  for tool in grepP grepE rg; do
    if [ -z "${times[$name.$tool]:-}" ]; then row+=("-" "-"); continue; fi
    p=$(tr ' ' '\n' <<<"${times[$name.$tool]}" | grep . | median)
    r=$(ratio "$p" "$o")
    row+=("$(ms "$p")" "$r")
    cmp -s "out.$name.olks" "out.$name.$tool" || notes+=" differs-from-$tool"
    if [ "$tool" = grepP ]; then
      logP=$(awk -v a="$logP" -v r="$r" 'BEGIN { print a + log(r) }'); n=$((n + 1))
      minP=$(awk -v a="$minP" -v r="$r" 'BEGIN { print (r < a) ? r : a }')
    fi
    if [ "$tool" = rg ]; then
      logR=$(awk -v a="$logR" -v r="$r" 'BEGIN { print a + log(r) }'); nR=$((nR + 1))
      minR=$(awk -v a="$minR" -v r="$r" 'BEGIN { print (r < a) ? r : a }')
    fi
  done
  printf '%-17s %8s %8s %6s %8s %6s %8s %6s  %s\n' "${row[@]}" "${notes:- same}"
done
awk -v l="$logP" -v n="$n" -v m="$minP" 'BEGIN { printf "geometric mean vs grep -P: %.2f (lowest %.2f; aims: mean >= 2, each >= 1)\n", exp(l / n), m }'
if [ "$nR" -gt 0 ]; then
  awk -v l="$logR" -v n="$nR" -v m="$minR" 'BEGIN { printf "geometric mean vs ripgrep: %.2f (lowest %.2f; aims: mean >= 0.8, each >= 0.3)\n", exp(l / n), m }'
fi
