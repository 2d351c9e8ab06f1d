#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds everything with warnings as errors and runs
# every test; the window tests run on a private X server with a window manager.
# Then the same tests once more with AddressSanitizer and
# UndefinedBehaviorSanitizer, the Qt-free libraries cross-built for arm64 with
# their tests under qemu, the fuzzers for a bounded time, and the Debian
# package installed and started. Set PYTAGORAS_QUICK=1 to stop after the
# first test run.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-debian.sh
jobs=$(nproc)

release_dir=build/release
cmake -S . -B "$release_dir" -DCMAKE_BUILD_TYPE=Release -DPYTAGORAS_WERROR=ON >/dev/null
cmake --build "$release_dir" -j"$jobs"
scripts/with-x-server.sh ctest --test-dir "$release_dir" --output-on-failure --timeout 300

if [ "${PYTAGORAS_QUICK:-0}" = 1 ]; then
  exit 0
fi

echo "== sanitizers"
asan_dir=build/asan
cmake -S . -B "$asan_dir" -DCMAKE_BUILD_TYPE=Debug -DPYTAGORAS_WERROR=ON -DPYTAGORAS_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer" >/dev/null
cmake --build "$asan_dir" -j"$jobs"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Qt and the font libraries keep caches alive until the process ends; leak
# checking is for the code that runs without them.
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir "$asan_dir" --output-on-failure --timeout 600 -LE window
ASAN_OPTIONS=detect_leaks=0 scripts/with-x-server.sh \
  ctest --test-dir "$asan_dir" --output-on-failure --timeout 600 -L window

echo "== arm64: cross-built, tests under qemu-aarch64"
scripts/test-arm64.sh "$release_dir"

echo "== fuzzing"
scripts/fuzz.sh "${PYTAGORAS_FUZZ_SECONDS:-60}"

echo "== package"
scripts/test-package.sh "$release_dir"
