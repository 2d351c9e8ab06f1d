#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the number-text benchmark and prints each routine beside its glibc
# counterpart, with the ratio (below 1: ours is faster).
#   bench/compare.sh build/release
set -euo pipefail
build_dir=${1:-build/release}
"$build_dir/bench/numtext_bench" --benchmark_format=csv --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true 2>/dev/null |
  awk -F, '/_median"?,/ { gsub(/"/, "", $1); sub(/_median$/, "", $1); ns[$1] = $4 }
    END {
      printf "%-12s %10s   %-10s %10s   %s\n", "ours", "ns/call", "glibc", "ns/call", "ratio"
      printf "%-12s %10.1f   %-10s %10.1f   %.2f\n", "StrToFloat", ns["StrToFloat"], "strtold", ns["strtold"], ns["StrToFloat"] / ns["strtold"]
      printf "%-12s %10.1f   %-10s %10.1f   %.2f\n", "FloatToStrF", ns["FloatToStrF"], "snprintf", ns["snprintf"], ns["FloatToStrF"] / ns["snprintf"]
      printf "%-12s %10.1f\n", "ComputePress", ns["ComputePress"]
    }'
