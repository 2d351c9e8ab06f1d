#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The code checkers, each clean or the script fails:
# - clang-format: every C++ file is laid out as .clang-format says;
# - shellcheck: no warning or error in any shell script;
# - clang-tidy: the checks in .clang-tidy find nothing in the program and
#   its libraries (app, numtext, unit1) as the Linux release build compiles
#   them, with every header of ours they include. It reads that build's
#   compile database (configured here through the release preset, with the
#   moc and uic output the sources include). Not covered:
#   - the tests and benchmarks: clang-tidy takes seconds for each file that
#     includes Qt, and their 36 files would double the stage's time;
#   - the Win32 front end (app/win32, unit1/win32, *_windows.cpp), the web
#     page (web/src) and the fuzzers: clang-tidy needs a compile command for
#     each file, and the MinGW, emscripten and fuzzing builds' commands are
#     for other compilers and system headers;
#   - generated files (build/): not ours to fix.
#   scripts/check-code.sh              all three
#   scripts/check-code.sh --list-cpp   prints the C++ files, for
#                                      clang-format -i $(scripts/check-code.sh --list-cpp)
# scripts/setup-debian.sh installs clang-format, clang-tidy and shellcheck.
set -euo pipefail
cd "$(dirname "$0")/.."
cpp_folders=(app numtext unit1 tests bench fuzz web)

cpp_files() {
  find "${cpp_folders[@]}" -name node_modules -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print | sort
}

if [ "${1:-}" = --list-cpp ]; then
  cpp_files
  exit 0
fi
jobs=$(nproc)

echo "clang-format: $(cpp_files | wc -l) C++ files"
cpp_files | xargs -P"$jobs" -n 20 clang-format --dry-run --Werror

# Scripts by name or by their first line (.ci/run has no .sh).
mapfile -t scripts < <(find . \( -path ./build -o -path ./.git -o -name node_modules \) -prune -o -type f -exec \
  awk 'FNR == 1 { if (FILENAME ~ /\.sh$/ || /^#!.*[\/ ](ba)?sh$/) print FILENAME; nextfile }' {} + | sort)
echo "shellcheck: ${#scripts[@]} shell scripts"
shellcheck --severity=warning "${scripts[@]}"

build_dir=build/release
cmake --preset release >/dev/null
mapfile -t generators < <(cmake --build "$build_dir" --target help | sed -n 's/^\(\.\.\. \)\{0,1\}\([A-Za-z0-9_]*_autogen\)\(: .*\)\{0,1\}$/\2/p')
cmake --build "$build_dir" -j"$jobs" --target "${generators[@]}" >/dev/null
own="^$PWD/($(IFS='|'; echo "${cpp_folders[*]}"))/"
checked="^$PWD/(app|numtext|unit1)/"
echo "clang-tidy: $(grep -cE "\"file\": \"${checked#^}" "$build_dir/compile_commands.json") files of the release build"
run-clang-tidy -p "$build_dir" -j "$jobs" -quiet -header-filter="$own" "$checked" >"$build_dir/clang-tidy.log" 2>&1 || {
  grep -E '(warning|error):' "$build_dir/clang-tidy.log" | sort -u >&2
  echo "clang-tidy found the above; the whole output is in $build_dir/clang-tidy.log" >&2
  exit 1
}
echo "code checks passed"
