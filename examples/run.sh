#!/usr/bin/env bash
# usage: run.sh BIN_DIR SAMPLE_TEXT: runs every example built in BIN_DIR, as
# CI does, and fails when one fails or says something unexpected.
set -euo pipefail
bin=$1
sample=$2
expect() {  # expect TEXT COMMAND...: the command succeeds and prints TEXT
  local text=$1; shift
  local out
  out=$("$@" 2>&1) || { echo "$* failed:"; echo "$out"; exit 1; }
  grep -qF -- "$text" <<<"$out" || { echo "$* did not print '$text':"; echo "$out"; exit 1; }
  printf '%s\n' "$out"
}
expect "9 words" "$bin/count_words"
expect "1: The quick brown fox" "$bin/grep_lines" 'fox|dog' i "$sample"
expect "London;Ada;1815" "$bin/fields"
expect "back to UTF-8: the same bytes" "$bin/utf16_pieces" "$sample"
expect "back to UTF-8: the same bytes" "$bin/utf16_pieces"
expect "one call gives the same text" "$bin/stream_replace" "$sample"
expect "04.01.2027" "$bin/rewrite_dates"
echo "examples: ok"
