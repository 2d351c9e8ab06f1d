#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the number-text fuzzers with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each for a bounded time (seconds,
# default 60). New inputs go to a scratch folder; the seed corpus in
# fuzz/corpus is only read.
#   scripts/fuzz.sh 600     # ten minutes each
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

build_dir=build/fuzz
cmake --preset fuzz >/dev/null
cmake --build "$build_dir" -j"$(nproc)" --target reader_fuzzer writer_fuzzer

for name in reader writer; do
  scratch=$(mktemp -d)
  echo "fuzzing the $name for ${seconds}s"
  status=0
  "$build_dir/fuzz/${name}_fuzzer" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$build_dir/" "$scratch" "fuzz/corpus/$name" >"$build_dir/$name.log" 2>&1 || status=$?
  grep -E '^(stat::number_of_executed_units|#[0-9]+ +DONE)|ERROR|SUMMARY|Test unit written' "$build_dir/$name.log" || true
  rm -rf "$scratch"
  [ "$status" -eq 0 ] || { echo "the $name fuzzer failed" >&2; exit 1; }
done
