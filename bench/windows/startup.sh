#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows program under Wine beside a bare Win32 window of the same size
# and kinds of controls (win_startup_floor), on a private X server with one
# Wine server kept running:
#   - start-up: from just before `wine PROGRAM.exe` is started to the last
#     change of the window's client area on the X server before it stays
#     still for 200 ms (bench/startup/startup_probe --still=200; the Linux
#     figures use the same probe). A Win32 window shows its background first
#     and its controls one by one after it, so the background alone
#     (background ms) is too early a mark. The Wine loader's own start is in
#     both programs' figures alike;
#   - a press: from sending a click to the compute button until a label shows
#     the new text, measured by press_probe from another Windows process;
#   - the size of pytagoras.exe as built and as packaged (stripped).
# The two programs run interleaved, in alternating order, after one warm-up
# run of each that is not counted. Each figure is a median with its quartiles
# and extremes; the ratio is that of the medians, and beside it the median
# and quartiles of the ratios within each run's pair (which a change in the
# machine's load during the bench touches least) and the ratio of the medians
# of the first and the second half of the runs, which differ little once
# there are enough runs. Figures only; nothing here is a test.
#   bench/windows/startup.sh [RUNS] [PRESSES] [WIN_BUILD_DIR]
# Defaults: 30 runs, 200 presses, build/bench-win; the probe is built in
# build/bench. PYTAGORAS_WERROR=OFF builds without warnings as errors.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
caption="Pytagorova Veta Dorvan"

if [ "${1:-}" = --measure ]; then
  # Second stage, on the X server and Wine server started for it.
  runs=$2
  presses=$3
  win_dir=$4
  probe=$5
  wine=$(command -v wine)
  calculator=$(find "$win_dir" -name pytagoras.exe -not -path "*/_CPack_Packages/*" | head -n 1)
  floor=$win_dir/bench/windows/win_startup_floor.exe
  press_probe=$win_dir/bench/windows/press_probe.exe
  results=$(mktemp)
  errors=$(mktemp)
  trap 'rm -f "$results" "$errors"' EXIT
  # Measured at 96 DPI, whatever a test run that was stopped midway left
  # in the prefix (the tests set the DPI they need and restore it after).
  "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1

  measure() { # name program run (0: the warm-up, not counted)
    local line
    line=$("$probe" --still=200 "$wine" "$2" 2>"$errors") || { cat "$errors" >&2; echo "startup_probe failed on $2" >&2; exit 1; }
    [ "$3" -gt 0 ] && echo "$1 run=$3 $line" >>"$results"
    return 0
  }
  press() { # name program caption
    local program line status=0
    "$wine" "$2" >/dev/null 2>&1 &
    program=$!
    line=$("$wine" "$press_probe" "$3" "$presses" 2>"$errors" | tr -d '\r') || status=$?
    window=$(xdotool search --onlyvisible --name "^$3\$" | head -n 1)
    [ -n "$window" ] && xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4
    wait "$program" || true
    [ "$status" -eq 0 ] || { cat "$errors" >&2; echo "press_probe failed on $2" >&2; exit 1; }
    echo "$1 $line" >>"$results"
  }

  measure pytagoras "$calculator" 0
  measure floor "$floor" 0
  for run in $(seq 1 "$runs"); do
    if [ $((run % 2)) -eq 1 ]; then
      measure pytagoras "$calculator" "$run"
      measure floor "$floor" "$run"
    else
      measure floor "$floor" "$run"
      measure pytagoras "$calculator" "$run"
    fi
  done
  press pytagoras "$calculator" "$caption"
  press floor "$floor" Floor

  values() { # name key [first_run last_run]
    awk -v name="$1" -v key="$2" -v first="${3:-1}" -v last="${4:-$runs}" '$1 == name {
        run = substr($2, 5) + 0
        if (run < first || run > last) next
        for (i = 3; i <= NF; ++i) if (index($i, key "=") == 1) print substr($i, length(key) + 2)
      }' "$results"
  }
  # "median min max first_quartile third_quartile" of numbers, one a line.
  quantiles() {
    sort -g | awk '
      function at(p,   x, i) { x = 1 + p * (NR - 1); i = int(x); return v[i] + (x - i) * (v[i + 1] - v[i]) }
      { v[NR] = $1 }
      END { v[NR + 1] = v[NR]; print at(0.5), v[1], v[NR], at(0.25), at(0.75) }'
  }
  statistics() { # name key [first_run last_run]
    values "$@" | quantiles
  }
  summary() { # name key decimals: "median [quartiles] (min-max)"
    statistics "$1" "$2" | awk -v d="$3" '{ printf "%." d "f [%." d "f-%." d "f] (%." d "f-%." d "f)\n", $1, $4, $5, $2, $3 }'
  }
  ratio() { # key [first_run last_run]: the ratio of the medians
    paste -d ' ' <(statistics pytagoras "$@") <(statistics floor "$@") | awk '{ printf "%.2f\n", $1 / $6 }'
  }
  paired() { # key: "median [quartiles]" of the ratios within each run's pair
    paste -d ' ' <(values pytagoras "$1") <(values floor "$1") | awk '{ print $1 / $2 }' | quantiles |
      awk '{ printf "%.2f [%.2f-%.2f]\n", $1, $4, $5 }'
  }
  halves() { # key: the ratio of the medians in the first and in the second half
    local middle=$((runs / 2))
    [ "$middle" -gt 0 ] || { echo -; return; }
    echo "$(ratio "$1" 1 "$middle") / $(ratio "$1" $((middle + 1)) "$runs")"
  }
  difference() { # key
    paste -d ' ' <(statistics pytagoras "$1") <(statistics floor "$1") | awk '{ printf "%+.1f\n", $1 - $6 }'
  }
  distinct() { # name
    paste -d ' ' <(values "$1" size) <(values "$1" exit) | sort | uniq -c |
      awk '{ printf "%s%s exit=%s (x%s)", sep, $2, $3, $1; sep = "; " }'
  }
  press_line() { # name
    awk -v name="$1" '$1 == name && /presses=/ { $1 = ""; print substr($0, 2) }' "$results"
  }

  stripped=$(mktemp)
  x86_64-w64-mingw32-strip -o "$stripped" "$calculator"
  echo "$runs runs each after one warm-up, interleaved; $(wine --version) with one kept-running wineserver;" \
    "Xvfb ${XVFB_SCREEN:-1280x1024x24} with openbox; $(nproc) CPUs, load $(cut -d ' ' -f 1-3 /proc/loadavg)"
  echo "median [quartiles] (min-max)   start-up ms: start of wine to the complete window;"
  echo "    background ms: to its background; CPU ms: the process's CPU time, read once the window was still"
  row() { printf '%-22s %-36s %-36s %s\n' "$@"; }
  row "" "start-up ms" "background ms" "CPU ms"
  for name in pytagoras floor; do
    row "$([ $name = floor ] && echo win_startup_floor || echo pytagoras.exe)" \
      "$(summary $name startup_ms 1)" "$(summary $name background_ms 1)" "$(summary $name cpu_ms 1)"
  done
  row "pytagoras/floor" "$(ratio startup_ms)" "$(ratio background_ms)" "$(ratio cpu_ms)"
  row "  paired [quartiles]" "$(paired startup_ms)" "$(paired background_ms)" "$(paired cpu_ms)"
  row "  1st half / 2nd half" "$(halves startup_ms)" "$(halves background_ms)" "$(halves cpu_ms)"
  row "pytagoras-floor ms" "$(difference startup_ms)" "$(difference background_ms)" "$(difference cpu_ms)"
  echo "client area, exit code: pytagoras.exe $(distinct pytagoras); win_startup_floor $(distinct floor)"
  echo "press (µs): from sending the click to the new text, seen from another process (median_us ...);"
  echo "            the program's own handling of the click, timed inside it by hooks (handler_...)"
  echo "  pytagoras.exe $(press_line pytagoras)"
  echo "  win_startup_floor $(press_line floor)"
  echo "pytagoras.exe size: $(stat -L -c %s "$calculator") bytes as built, $(stat -c %s "$stripped") bytes stripped (as packaged)"
  rm -f "$stripped"
  exit 0
fi

runs=${1:-30}
presses=${2:-200}
case "$runs$presses" in
  *[!0-9]*) echo "usage: $0 [RUNS] [PRESSES]" >&2; exit 2 ;;
esac
win_dir=${3:-$root/build/bench-win}
mkdir -p "$win_dir"
win_dir=$(cd "$win_dir" && pwd)
native_dir=$root/build/bench
log=$root/build/bench-win-build.log
mkdir -p "$root/build"
if ! { cmake -S "$root" --preset bench-win -B "$win_dir" -DPYTAGORAS_WERROR="${PYTAGORAS_WERROR:-ON}" &&
       cmake --build "$win_dir" -j"$(nproc)" --target pytagoras win_startup_floor press_probe press_hook &&
       cmake -S "$root" --preset bench -B "$native_dir" -DPYTAGORAS_WERROR="${PYTAGORAS_WERROR:-ON}" &&
       cmake --build "$native_dir" -j"$(nproc)" --target startup_probe; } >"$log" 2>&1; then
  grep -E 'error|Error' "$log" | head -n 20 >&2
  echo "The build failed; the whole log is in $log" >&2
  exit 1
fi
exec "$root/scripts/with-x-server.sh" "$root/scripts/with-wine.sh" "$BASH" "${BASH_SOURCE[0]}" \
  --measure "$runs" "$presses" "$win_dir" "$native_dir/bench/startup/startup_probe"
