#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Qt-free libraries (numtext, app/core) built for WebAssembly with Debian's
# emscripten; every test runs under node. Then the number text's output over
# the committed file of cases is compared line by line between the build
# machine's program and the WebAssembly one.
#   scripts/test-web.sh [NATIVE_BUILD_DIR]   (default build/release, already built)
# scripts/setup-debian.sh installs emscripten and node.
set -euo pipefail
cd "$(dirname "$0")/.."
native_dir=${1:-build/release}
web_dir=build/web
jobs=$(nproc)

scripts/setup-debian.sh

# emscripten's system libraries come prebuilt in its cache
# (/usr/share/emscripten/cache), which it only reads: no EM_CACHE is needed,
# also not as a normal user.
emcmake cmake --preset wasm >/dev/null
cmake --build "$web_dir" -j"$jobs"
file "$web_dir/tests/numtext/numtext_reader_test.wasm" | grep -q 'WebAssembly' ||
  { echo "the web build did not produce WebAssembly programs" >&2; exit 1; }
ctest --test-dir "$web_dir" --output-on-failure --timeout 600

# Library level: the same case file, read and written by both builds. The
# file is committed, never generated per target. Node 18 and 20 load the
# program's .wasm with their fetch, which takes no file names, without
# --no-experimental-fetch.
cases=tests/numtext/corpus/cases.txt
program=tests/numtext/numtext_corpus
[ -f "$cases" ] || { echo "the case file $cases is missing" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$native_dir/$program" "$cases" >"$out/native.txt"
node --no-experimental-fetch "$web_dir/$program.js" "$cases" >"$out/web.txt"
[ -s "$out/native.txt" ] || { echo "numtext_corpus printed nothing" >&2; exit 1; }
if ! cmp -s "$out/native.txt" "$out/web.txt"; then
  echo "numtext in WebAssembly differs from the build machine's:" >&2
  diff "$out/native.txt" "$out/web.txt" | head -n 40 >&2
  exit 1
fi
echo "numtext differential: $(wc -l <"$out/native.txt") output lines identical on $(uname -m) and wasm32 under node $(node --version)"
