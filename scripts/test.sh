#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds everything with warnings as errors and runs
# every test; the window tests run on a private X server with a window manager.
# Then the same tests once more with AddressSanitizer and
# UndefinedBehaviorSanitizer, the Qt-free libraries cross-built for arm64 with
# their tests under qemu, for Windows with their tests under Wine and for
# WebAssembly with their tests under node and the web page in headless
# Chromium, the fuzzers for a bounded time,
# and the Debian package installed and started. Set PYTAGORAS_QUICK=1 to stop
# after the first test run.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-debian.sh

echo "== checkers"
scripts/check-docs.sh
scripts/check-code.sh

jobs=$(nproc)

release_dir=build/release
cmake --preset release >/dev/null
cmake --build "$release_dir" -j"$jobs"
scripts/with-x-server.sh ctest --test-dir "$release_dir" --output-on-failure --timeout 300

# The same number code on the portable extended type: the Qt-free tests, and
# the case file's results line by line against the x87 build's.
echo "== portable extended type"
portable_dir=build/portable
cmake --preset portable >/dev/null
cmake --build "$portable_dir" -j"$jobs"
# The differential run compares both types in any build; the first run had it.
ctest --test-dir "$portable_dir" --output-on-failure --timeout 300 -E extended_differential
cases=tests/numtext/corpus/cases.txt
if ! cmp <("$release_dir/tests/numtext/numtext_corpus" "$cases") <("$portable_dir/tests/numtext/numtext_corpus" "$cases"); then
  echo "the portable build's results differ from the x87 build's"
  exit 1
fi
echo "$(wc -l <"$cases") cases: the same results on the x87 and the portable type"

if [ "${PYTAGORAS_QUICK:-0}" = 1 ]; then
  exit 0
fi

echo "== sanitizers"
asan_dir=build/asan
cmake --preset asan >/dev/null
cmake --build "$asan_dir" -j"$jobs"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Qt and the font libraries keep caches alive until the process ends; leak
# checking is for the code that runs without them.
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir "$asan_dir" --output-on-failure --timeout 600 -LE window
ASAN_OPTIONS=detect_leaks=0 scripts/with-x-server.sh \
  ctest --test-dir "$asan_dir" --output-on-failure --timeout 600 -L window

echo "== arm64: cross-built, tests under qemu-aarch64"
scripts/test-arm64.sh "$release_dir"

echo "== Windows: cross-built with MinGW-w64, tests under Wine"
scripts/test-windows.sh "$release_dir"

echo "== Windows program: pytagoras.exe driven under Wine"
scripts/test-windows-gui.sh

echo "== web: WebAssembly, tests under node"
scripts/test-web.sh "$release_dir"

echo "== web page: built with emscripten, driven in headless Chromium"
scripts/test-web-page.sh

echo "== fuzzing"
scripts/fuzz.sh "${PYTAGORAS_FUZZ_SECONDS:-60}"

echo "== package"
scripts/test-package.sh "$release_dir"
