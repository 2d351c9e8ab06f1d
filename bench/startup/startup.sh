#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Start-up time (exec to the first complete paint of the window) and resident
# memory of the calculator beside a bare Qt Widgets window of the same size
# and kind of contents (startup_floor), on a private X server. The two run
# interleaved, in alternating order, so that drift in the machine's load
# falls on both alike; one warm-up run of each fills the file and font caches
# and is not counted.
#   bench/startup/startup.sh [RUNS] [BUILD_DIR]     (defaults: 10, build/bench)
# PYTAGORAS_WERROR=OFF builds without warnings as errors. XFT_DPI=192 measures
# on a desktop at 200 % (on a screen large enough for the enlarged windows).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

if [ "${1:-}" = --measure ]; then
  # Second stage, on the X server that with-x-server.sh started.
  runs=$2
  build_dir=$3
  probe=$build_dir/bench/startup/startup_probe
  calculator=$build_dir/app/qt/pytagoras
  floor=$build_dir/bench/startup/startup_floor
  results=$(mktemp)
  errors=$(mktemp)
  trap 'rm -f "$results" "$errors"' EXIT

  measure() { # name program counted
    local line
    line=$("$probe" "$2" 2>"$errors") || { cat "$errors" >&2; echo "startup_probe failed on $2" >&2; exit 1; }
    [ "$3" = counted ] && echo "$1 $line" >>"$results"
    return 0
  }

  measure pytagoras "$calculator" warm-up
  measure floor "$floor" warm-up
  for run in $(seq 1 "$runs"); do
    if [ $((run % 2)) -eq 1 ]; then
      measure pytagoras "$calculator" counted
      measure floor "$floor" counted
    else
      measure floor "$floor" counted
      measure pytagoras "$calculator" counted
    fi
  done

  # One figure of one program from the probe's key=value lines, a line a run.
  values() { # name key
    awk -v name="$1" -v key="$2" '$1 == name {
        for (i = 2; i <= NF; ++i) if (index($i, key "=") == 1) print substr($i, length(key) + 2)
      }' "$results"
  }
  # "median min max" of a figure.
  statistics() { # name key
    values "$1" "$2" | sort -g | awk '
      { v[NR] = $1 }
      END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2), v[1], v[NR] }'
  }
  summary() { # name key decimals
    statistics "$1" "$2" | awk -v d="$3" '{ printf "%." d "f (%." d "f-%." d "f)\n", $1, $2, $3 }'
  }
  # The ratio of the medians.
  ratio() { # key
    paste -d ' ' <(statistics pytagoras "$1") <(statistics floor "$1") | awk '{ printf "%.2f\n", $1 / $4 }'
  }
  # Every run of a program should report one and the same client area and
  # exit code; anything else is listed with its count.
  distinct() { # name
    paste -d ' ' <(values "$1" origin) <(values "$1" size) <(values "$1" exit) |
      sort | uniq -c | awk '{ printf "%s%s %s exit=%s (x%s)", sep, $2, $3, $4, $1; sep = "; " }'
  }

  echo "$runs runs each after one warm-up, interleaved; Xvfb ${XVFB_SCREEN:-1280x1024x24}${XFT_DPI:+ at Xft.dpi $XFT_DPI} with openbox; $(nproc) CPUs"
  echo "median (min-max)   start-up ms: exec to complete paint; CPU ms: the program's CPU time until then"
  printf '%-16s %-24s %-24s %s\n' "" "start-up ms" "CPU ms" "RSS KiB (settled)"
  for name in pytagoras floor; do
    printf '%-16s %-24s %-24s %s\n' "$([ $name = floor ] && echo startup_floor || echo $name)" \
      "$(summary $name startup_ms 1)" "$(summary $name cpu_ms 1)" "$(summary $name rss_kib 0)"
  done
  printf '%-16s %-24s %-24s %s\n' "pytagoras/floor" "$(ratio startup_ms)" "$(ratio cpu_ms)" "$(ratio rss_kib)"
  echo "client area origin, size, exit code: pytagoras $(distinct pytagoras); startup_floor $(distinct floor)"
  exit 0
fi

runs=${1:-10}
build_dir=${2:-$root/build/bench}
case $runs in
  '' | *[!0-9]* | 0) echo "usage: $0 [RUNS] [BUILD_DIR]" >&2; exit 2 ;;
esac
mkdir -p "$build_dir"
build_dir=$(cd "$build_dir" && pwd)

log=$build_dir/startup-build.log
if ! { cmake -S "$root" --preset bench -B "$build_dir" -DPYTAGORAS_WERROR="${PYTAGORAS_WERROR:-ON}" &&
       cmake --build "$build_dir" -j"$(nproc)" --target pytagoras startup_floor startup_probe; } >"$log" 2>&1; then
  grep -E 'error|Error' "$log" | head -n 20 >&2
  echo "The build failed; the whole log is in $log" >&2
  exit 1
fi

dpi_option=()
if [ -n "${XFT_DPI:-}" ]; then
  dpi_option=(--xft-dpi "$XFT_DPI")
  export XVFB_SCREEN=${XVFB_SCREEN:-2560x1600x24}
fi
exec "$root/scripts/with-x-server.sh" "${dpi_option[@]}" "$BASH" "${BASH_SOURCE[0]}" --measure "$runs" "$build_dir"
