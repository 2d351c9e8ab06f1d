# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the Windows package tests (test-windows-installer.sh,
# test-windows-msi.sh): Wine as a Slovak user's, and the hands and eyes that
# start the installed program, find its window, read the registry and the
# installers' boxes. Expects caption (the program's window title) and
# build_dir (a built Windows GUI folder with its tests).
: "${caption:?set by the sourcing script}" "${build_dir:?set by the sourcing script}"
# The wizard is Slovak whatever the system's language; Windows' own buttons in
# its boxes are Slovak on a Slovak system.
export LANG=sk_SK.UTF-8 LC_ALL=sk_SK.UTF-8  # (the build tools below read messages in C)
source scripts/wine-env.sh
prepare_wine_prefix
# A shortcut that an installer makes would otherwise also become a menu entry
# of the Linux desktop, outside the prefix, which the uninstaller never removes.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"
[ -n "${DISPLAY:-}" ] || { echo "no X server: run this under scripts/with-x-server.sh" >&2; exit 2; }

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# A failed step may leave the program or an installer open: they end with
# the test.
trap 'kill $(jobs -p) 2>/dev/null || true' EXIT
unix_path() { # WINDOWS_PATH
  winepath -u "$1" 2>/dev/null | tr -d '\r'
}
registry_has() { # KEY: the key exists in the registry's 64-bit view
  wine reg query "$1" /reg:64 >/dev/null 2>&1
}
registry_value() { # KEY VALUE
  wine reg query "$1" /v "$2" /reg:64 2>/dev/null | tr -d '\r' |
    awk -v name="$2" '$1 == name { sub(/^[ \t]*[^ \t]+[ \t]+[^ \t]+[ \t]+/, ""); print }'
}
# Live processes of this Wine prefix whose command line matches PATTERN.
wine_processes() { # PATTERN
  local environ
  for environ in $(grep -lzxs -- "WINEPREFIX=$WINEPREFIX" /proc/[0-9]*/environ); do
    grep -qas -- "$1" "${environ%/environ}/cmdline" && echo "${environ//[!0-9]/}"
  done
  return 0
}
# Starts a Windows program, or a shortcut to one, through `wine start /wait`,
# waits for its window and checks that the window belongs to the expected
# .exe. Leaves it running: program_pid, program_window, program_starter.
start_program() { # WHAT TARGET EXPECTED_EXE [WORKING_FOLDER]
  local what=$1 target=$2 expected=$3 folder=${4:-.} window='' command_line status=0
  (cd "$folder" && exec wine start /wait "$target") &
  program_starter=$!
  local deadline=$((SECONDS + 60))
  while [ -z "$window" ] && [ $SECONDS -lt $deadline ]; do
    window=$(xdotool search --onlyvisible --name "^$caption\$" 2>/dev/null | head -n 1) || true
    if [ -z "$window" ]; then
      [[ $target == *.lnk ]] || kill -0 "$program_starter" 2>/dev/null || break
      sleep 0.2
    fi
  done
  if [ -z "$window" ]; then
    kill "$program_starter" 2>/dev/null || true
    wait "$program_starter" || status=$?
    fail "$what: no window \"$caption\" appeared (wine start ended with $status)"
  fi
  # Wine names the Windows program's path as the process's first argument.
  program_pid=$(xdotool getwindowpid "$window")
  program_window=$window
  command_line=$(tr '\0' '\n' <"/proc/$program_pid/cmdline" | head -n 1)
  [ "${command_line,,}" = "${expected,,}" ] || fail "$what: the window belongs to $command_line, not $expected"
  echo "$what: $command_line shows its window: $(xdotool getwindowgeometry "$window" | tail -n +2 | tr -s ' \n' ' ')"
}
program_runs() {
  [ -d "/proc/$program_pid" ] && ! grep -q '^State:.*zombie' "/proc/$program_pid/status" 2>/dev/null
}
# Closes the started program's window as a user does and waits for the
# program to end; program_status: the exit code `start /wait` passed on (for
# a shortcut it returns at once and the exit code is not to be had).
close_program() { # WHAT
  xdotool windowactivate --sync "$program_window" key --clearmodifiers alt+F4
  local deadline=$((SECONDS + 30))
  while program_runs && [ $SECONDS -lt $deadline ]; do sleep 0.1; done
  [ $SECONDS -lt $deadline ] || fail "$1: still running 30 s after its window was closed"
  program_status=0
  wait "$program_starter" || program_status=$?
}
run_and_close() { # WHAT TARGET EXPECTED_EXE [WORKING_FOLDER]
  start_program "$@"
  close_program "$1"
  if [[ $2 == *.lnk ]]; then
    echo "$1: closed"
  else
    [ "$program_status" -eq 0 ] || fail "$1: exit code $program_status after closing the window"
    echo "$1: closed, exit code 0"
  fi
}

dialog_tool="$build_dir/tests/win32/win32_dialog_tool.exe"
dialog() { # texts TEXT | press TEXT ID | run EXE ARGUMENTS | windows | screenshot FILE [TEXT]
  wine "$dialog_tool" "$@" | tr -d '\r'
}
