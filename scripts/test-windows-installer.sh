#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows packages under Wine, as a user meets them. From a built Windows
# GUI folder it makes the installer and the .zip with CPack, then:
#   - installs silently (/S) and finds the program in Program Files, its
#     Start-menu shortcut and its entry in the installed programs (name,
#     version, publisher, icon, uninstaller);
#   - starts the program through the shortcut, sees the installed .exe's
#     window appear, closes it and sees the program end;
#   - uninstalls silently and finds nothing of it left;
#   - unpacks the .zip into an empty folder: one file, pytagoras.exe, which
#     imports only Windows' own DLLs, starts there alone and ends with exit
#     code 0 when its window is closed.
# Needs an X server with a window manager (Wine's windows are X windows) and
# the project's Wine prefix; one Wine server kept running makes it faster:
#   scripts/with-x-server.sh scripts/with-wine.sh scripts/test-windows-installer.sh build/win-gui
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build/win-gui}
caption="Pytagorova Veta Dorvan"
install_dir='C:\Program Files\Pytagoras'
start_menu_folder='C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Pytagorova Veta Dorvan'
shortcut="$start_menu_folder\\$caption.lnk"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Pytagoras'
vendor_key='HKLM\Software\Pytagoras developers'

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
# waits for its window, checks that the window belongs to the expected .exe,
# closes it as a user does and waits for the program to end. For an .exe,
# `start /wait` ends with the program's exit code, which must be 0; for a
# shortcut it returns at once and the exit code is not to be had.
run_and_close() { # WHAT TARGET EXPECTED_EXE [WORKING_FOLDER]
  local what=$1 target=$2 expected=$3 folder=${4:-.} starter window= pid command_line status=0
  (cd "$folder" && exec wine start /wait "$target") &
  starter=$!
  local deadline=$((SECONDS + 60))
  while [ -z "$window" ] && [ $SECONDS -lt $deadline ]; do
    window=$(xdotool search --onlyvisible --name "^$caption\$" 2>/dev/null | head -n 1) || true
    if [ -z "$window" ]; then
      [[ $target == *.lnk ]] || kill -0 "$starter" 2>/dev/null || break
      sleep 0.2
    fi
  done
  if [ -z "$window" ]; then
    kill "$starter" 2>/dev/null || true
    wait "$starter" || status=$?
    fail "$what: no window \"$caption\" appeared (wine start ended with $status)"
  fi
  # Wine names the Windows program's path as the process's first argument.
  pid=$(xdotool getwindowpid "$window")
  command_line=$(tr '\0' '\n' <"/proc/$pid/cmdline" | head -n 1)
  [ "${command_line,,}" = "${expected,,}" ] || fail "$what: the window belongs to $command_line, not $expected"
  echo "$what: $command_line shows its window: $(xdotool getwindowgeometry "$window" | tail -n +2 | tr -s ' \n' ' ')"
  xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4
  deadline=$((SECONDS + 30))
  while [ -d "/proc/$pid" ] && ! grep -q '^State:.*zombie' "/proc/$pid/status" 2>/dev/null &&
        [ $SECONDS -lt $deadline ]; do
    sleep 0.1
  done
  [ $SECONDS -lt $deadline ] || fail "$what: still running 30 s after its window was closed"
  wait "$starter" || status=$?
  if [[ $target == *.lnk ]]; then
    echo "$what: closed"
  else
    [ "$status" -eq 0 ] || fail "$what: exit code $status after closing the window"
    echo "$what: closed, exit code 0"
  fi
}

# Only Windows' own DLLs may be imported: anything else (the C++ run-time,
# winpthread, Qt) would have to lie beside the .exe. A DLL of Windows that the
# program comes to need belongs on this list.
system_dlls='^(advapi32|bcrypt|comctl32|comdlg32|dwmapi|gdi32|gdiplus|imm32|kernel32|msimg32|msvcrt|ntdll|ole32|oleacc|oleaut32|rpcrt4|shcore|shell32|shlwapi|user32|uxtheme|version|windowscodecs|winmm|ws2_32|api-ms-win-[a-z0-9-]+)\.dll$'
check_imports() { # EXE
  local dlls foreign
  dlls=$(x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
  [ -n "$dlls" ] || fail "$1: no imports found"
  foreign=$(grep -Ev "$system_dlls" <<<"$dlls" || true)
  [ -z "$foreign" ] || fail "$1 imports DLLs that are not Windows' own: $foreign"
  echo "imports: $(tr '\n' ' ' <<<"$dlls")"
}

[ -f "$build_dir/CMakeCache.txt" ] || fail "$build_dir is no configured build folder"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build_dir/CMakeCache.txt")
package_dir="$build_dir/package-windows"
rm -rf "$package_dir"
(cd "$build_dir" && cpack -G "NSIS;ZIP" -B package-windows >/dev/null)
installer=$(ls "$package_dir"/pytagoras-*-win64.exe)
archive=$(ls "$package_dir"/pytagoras-*-win64.zip)
echo "installer: $installer ($(stat -c %s "$installer") bytes)"
echo "archive: $archive ($(stat -c %s "$archive") bytes)"
x86_64-w64-mingw32-objdump -f "$installer" | grep -q 'file format pei-x86-64' ||
  fail "the installer is no 64-bit Windows program"

# A run that failed half-way may have left an installation or parts of one;
# start from none, so that what is found afterwards is this run's doing.
if registry_has "$uninstall_key"; then
  echo "removing an earlier installation first"
  wine "$(registry_value "$uninstall_key" UninstallString | tr -d '"')" /S
  deadline=$((SECONDS + 60))
  while registry_has "$uninstall_key" && [ $SECONDS -lt $deadline ]; do sleep 0.2; done
fi
for key in "$uninstall_key" "$vendor_key"; do
  registry_has "$key" && wine reg delete "$key" /f /reg:64 >/dev/null
done
rm -rf "$(unix_path "$install_dir")" "$(unix_path "$start_menu_folder")"

echo "== install silently"
wine "$(winepath -w "$installer" 2>/dev/null | tr -d '\r')" /S || fail "the silent installer ended with $?"
installed_exe=$(unix_path "$install_dir\\pytagoras.exe")
[ -f "$installed_exe" ] || fail "no pytagoras.exe in $install_dir"
[ -f "$(unix_path "$shortcut")" ] || fail "no Start-menu shortcut $shortcut"
registry_has "$uninstall_key" || fail "no entry in the installed programs ($uninstall_key)"
check_value() { # VALUE EXPECTED
  local seen
  seen=$(registry_value "$uninstall_key" "$1")
  [ "$seen" = "$2" ] || fail "installed programs: $1 is \"$seen\", expected \"$2\""
  echo "installed programs: $1 = $seen"
}
check_value DisplayName "$caption"
check_value DisplayVersion "$version"
check_value Publisher "Pytagoras developers"
check_value DisplayIcon "$install_dir\\pytagoras.exe"
check_value UninstallString "\"$install_dir\\Uninstall.exe\""

echo "== start the installed program from its shortcut"
shortcut_target=$(strings -a "$(unix_path "$shortcut")" | grep -i '^[a-z]:\\.*\.exe$' | head -n 1)
[ "${shortcut_target,,}" = "${install_dir,,}\\pytagoras.exe" ] ||
  fail "the shortcut leads to \"$shortcut_target\", not to the installed program"
run_and_close "installed program" "$shortcut" "$install_dir\\pytagoras.exe"

echo "== uninstall silently"
wine "$install_dir\\Uninstall.exe" /S || fail "the silent uninstaller ended with $?"
# The uninstaller copies itself to the temporary folder, starts the copy and
# returns at once; the copy does the work. Wait until its last traces are
# gone, then until it has ended. (wineserver -w cannot tell: it waits for a
# server that a kept-running one never ends.)
install_folder=$(unix_path "$install_dir")
start_menu_entry=$(unix_path "$start_menu_folder")
leftovers() {
  [ -e "$install_folder" ] && echo "the folder $install_dir"
  [ -e "$start_menu_entry" ] && echo "the Start-menu folder $start_menu_folder"
  registry_has "$uninstall_key" && echo "the registry key $uninstall_key"
  registry_has "$vendor_key" && echo "the registry key $vendor_key"
  [ -n "$(wine_processes '~nsu')" ] && echo "the running uninstaller"
  return 0
}
deadline=$((SECONDS + 60))
while left=$(leftovers) && [ -n "$left" ] && [ $SECONDS -lt $deadline ]; do
  sleep 0.2
done
[ -z "$left" ] || fail "left behind after uninstalling: $(tr '\n' ';' <<<"$left")"
# What the desktop would show: nothing of the program in the Start menu.
if find "$(unix_path 'C:\ProgramData\Microsoft\Windows\Start Menu')" \
     "$(unix_path 'C:\users')" -iname '*pytagor*' 2>/dev/null | grep -q .; then
  fail "a shortcut to the program is left: $(find "$(unix_path 'C:\users')" -iname '*pytagor*')"
fi
echo "uninstalled: no folder, no shortcut, no registry key left"

echo "== the .zip: one .exe that starts alone"
entries=$(unzip -Z1 "$archive")
[ "$entries" = pytagoras.exe ] || fail "the .zip should hold pytagoras.exe alone, holds: $(tr '\n' ' ' <<<"$entries")"
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
unzip -q "$archive" -d "$unpacked"
check_imports "$unpacked/pytagoras.exe"
unpacked_exe=$(winepath -w "$unpacked/pytagoras.exe" 2>/dev/null | tr -d '\r')
run_and_close "unpacked program" "$unpacked_exe" "$unpacked_exe" "$unpacked"
[ "$(ls -A "$unpacked")" = pytagoras.exe ] || fail "the program left files beside itself: $(ls -A "$unpacked")"

echo "Windows installer test passed"
