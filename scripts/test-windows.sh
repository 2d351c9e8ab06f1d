#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Qt-free libraries (numtext, app/core) cross-built for 64-bit Windows with
# MinGW-w64; every test runs under Wine, with one Wine server kept for the
# whole stage. Then the number text's output over the committed file of cases
# is compared line by line between the build machine's program and the
# Windows one.
#   scripts/test-windows.sh [NATIVE_BUILD_DIR]   (default build/release, already built)
# scripts/setup-debian.sh installs MinGW-w64 and Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
win_dir=build/win
cases=tests/numtext/corpus/cases.txt
program=tests/numtext/numtext_corpus

if [ "${1:-}" != --under-wine ]; then
  native_dir=${1:-build/release}
  # The preset runs the differential test (the x87 against the portable
  # type) short: the native build runs it in full, here it checks the compiler.
  cmake --preset win >/dev/null
  cmake --build "$win_dir" -j"$(nproc)"
  file "$win_dir/$program.exe" | grep -q 'PE32+ executable.*x86-64' ||
    { echo "the Windows build did not produce x64 programs" >&2; exit 1; }
  # One file with nothing beside it: only system DLLs are imported.
  if x86_64-w64-mingw32-objdump -p "$win_dir/$program.exe" | grep -i 'DLL Name' |
      grep -Ei 'libstdc|libgcc|winpthread|mingw'; then
    echo "$program.exe needs a MinGW DLL" >&2
    exit 1
  fi
  [ -f "$cases" ] || { echo "the case file $cases is missing" >&2; exit 1; }
  exec scripts/with-wine.sh "$0" --under-wine "$native_dir"
fi

native_dir=$2
ctest --test-dir "$win_dir" --output-on-failure --timeout 600 -j"$(nproc)"

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$native_dir/$program" "$cases" >"$out/native.txt"
# Windows ends its console lines with CR LF.
scripts/wine.sh "$win_dir/$program.exe" "$cases" | tr -d '\r' >"$out/windows.txt"
[ -s "$out/native.txt" ] || { echo "numtext_corpus printed nothing" >&2; exit 1; }
if ! cmp -s "$out/native.txt" "$out/windows.txt"; then
  echo "numtext on Windows differs from the build machine's:" >&2
  diff "$out/native.txt" "$out/windows.txt" | head -n 40 >&2
  exit 1
fi
echo "numtext differential: $(wc -l <"$out/native.txt") output lines identical on $(uname -m) Linux and x64 Windows (Wine)"
