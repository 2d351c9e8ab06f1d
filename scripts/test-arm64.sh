#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Qt-free libraries (numtext, app/core) cross-built for 64-bit ARM with
# Debian's cross compiler; every test runs under qemu-aarch64. Then the number
# text's output over the committed file of cases is compared line by line
# between the build machine's program and the arm64 one.
#   scripts/test-arm64.sh [NATIVE_BUILD_DIR]   (default build/release, already built)
# scripts/setup-debian.sh installs the cross compiler, qemu-user and the arm64
# C library.
set -euo pipefail
cd "$(dirname "$0")/.."
native_dir=${1:-build/release}
arm64_dir=build/arm64
jobs=$(nproc)

cmake --preset arm64 >/dev/null
cmake --build "$arm64_dir" -j"$jobs"
file "$arm64_dir/tests/numtext/numtext_reader_test" | grep -q 'ARM aarch64' ||
  { echo "the arm64 build did not produce arm64 programs" >&2; exit 1; }
ctest --test-dir "$arm64_dir" --output-on-failure --timeout 600

# Library level: the same case file, read and written by both builds. The
# file is committed, never generated per target.
cases=tests/numtext/corpus/cases.txt
program=tests/numtext/numtext_corpus
[ -f "$cases" ] || { echo "the case file $cases is missing" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$native_dir/$program" "$cases" >"$out/native.txt"
qemu-aarch64 -L /usr/aarch64-linux-gnu "$arm64_dir/$program" "$cases" >"$out/arm64.txt"
[ -s "$out/native.txt" ] || { echo "numtext_corpus printed nothing" >&2; exit 1; }
if ! cmp -s "$out/native.txt" "$out/arm64.txt"; then
  echo "numtext on arm64 differs from the build machine's:" >&2
  diff "$out/native.txt" "$out/arm64.txt" | head -n 40 >&2
  exit 1
fi
echo "numtext differential: $(wc -l <"$out/native.txt") output lines identical on $(uname -m) and aarch64"
