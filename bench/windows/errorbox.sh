#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The error box's opening time under Wine in each locale the tests use
# (errorbox_bench): a long message in words, as the long-message test types
# it, and one long word; each figure is the box painted after the call that
# shows it. Figures only; nothing here is a test.
#   bench/windows/errorbox.sh [CHARACTERS...]   (default 60000)
# Builds into build/bench-win; PYTAGORAS_WERROR=OFF builds without warnings
# as errors.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(60000)
win_dir=$root/build/bench-win
log=$root/build/bench-win-build.log
mkdir -p "$root/build"
if ! { cmake -S "$root" --preset bench-win -B "$win_dir" -DPYTAGORAS_WERROR="${PYTAGORAS_WERROR:-ON}" &&
       cmake --build "$win_dir" -j"$(nproc)" --target errorbox_bench; } >"$log" 2>&1; then
  grep -E 'error|Error' "$log" | head -n 20 >&2
  echo "The build failed; the whole log is in $log" >&2
  exit 1
fi
bench=$win_dir/bench/windows/errorbox_bench.exe
# The locales of the Windows program's tests (tests/win32/CMakeLists.txt).
for locale in sk_SK.UTF-8 en_US.UTF-8; do
  echo "== $locale"
  LANG=$locale LC_ALL=$locale "$root/scripts/with-x-server.sh" "$root/scripts/with-wine.sh" bash -c '
    bench=$1; shift
    wine "$bench" --words "$@" | tr -d "\r"
    wine "$bench" "$@" | tr -d "\r"' bench "$bench" "${sizes[@]}"
done
