#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows packages under Wine, as a user meets them. From a built Windows
# GUI folder (with its tests: the installer's boxes are read and pressed with
# tests/win32's win32_dialog_tool) it makes the installer and the .zip with
# CPack, checks the version information of the installer and the .exe, then:
#   - installs silently (/S) and finds the program in Program Files, its two
#     Start-menu items and its entry in the installed programs;
#   - starts the program through the shortcut and closes it;
#   - with the program running: the installer asks in Slovak to close it
#     (Retry/Cancel); Cancel leaves the installation whole (files, entry,
#     shortcuts) and the installer ends with 2; so do the silent installer and
#     the silent uninstaller; the uninstaller asks too, and its Cancel never
#     reports success;
#   - the same version again repairs the installation without a question;
#     another installed version is asked about (No: nothing changes), and /S
#     replaces it;
#   - the uninstaller while the program runs: the program is closed, Retry
#     uninstalls, and nothing is left; then a silent install and uninstall;
#   - unpacks the .zip into an empty folder: one file, pytagoras.exe, which
#     imports only Windows' own DLLs, starts there alone and ends with exit
#     code 0 when its window is closed.
# The question's picture goes to BUILD_DIR/installer-shots. Needs an X server
# with a window manager (Wine's windows are X windows) and the project's Wine
# prefix; one Wine server kept running makes it faster:
#   scripts/with-x-server.sh scripts/with-wine.sh scripts/test-windows-installer.sh build/win-gui
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build/win-gui}
caption="Pytagorova Veta Dorvan"
install_dir='C:\Program Files\Pytagoras'
start_menu_folder='C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Pytagorova Veta Dorvan'
shortcut="$start_menu_folder\\$caption.lnk"
uninstall_item="Odinštalovať $caption"
uninstall_shortcut="$start_menu_folder\\$uninstall_item.lnk"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Pytagoras'
vendor_key='HKLM\Software\Pytagoras developers'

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
# The uninstaller copies itself to the temporary folder, starts the copy and
# returns at once; the copy does the work. (wineserver -w cannot tell when it
# ends: it waits for a server that a kept-running one never ends.)
wait_for_uninstaller() {
  local deadline=$((SECONDS + 60))
  while [ -n "$(wine_processes '~nsu')" ] && [ $SECONDS -lt $deadline ]; do sleep 0.2; done
  [ -z "$(wine_processes '~nsu')" ] || fail "the uninstaller still runs after 60 s"
}
leftovers() {
  [ -e "$install_folder" ] && echo "the folder $install_dir"
  [ -e "$start_menu_entry" ] && echo "the Start-menu folder $start_menu_folder"
  registry_has "$uninstall_key" && echo "the registry key $uninstall_key"
  registry_has "$vendor_key" && echo "the registry key $vendor_key"
  return 0
}
check_nothing_left() {
  local left deadline=$((SECONDS + 60))
  while left=$(leftovers) && [ -n "$left" ] && [ $SECONDS -lt $deadline ]; do sleep 0.2; done
  [ -z "$left" ] || fail "left behind after uninstalling: $(tr '\n' ';' <<<"$left")"
  # What the desktop would show: nothing of the program in the Start menu.
  if find "$(unix_path 'C:\ProgramData\Microsoft\Windows\Start Menu')" \
       "$(unix_path 'C:\users')" -iname '*pytagor*' 2>/dev/null | grep -q .; then
    fail "a shortcut to the program is left: $(find "$(unix_path 'C:\users')" -iname '*pytagor*')"
  fi
  echo "uninstalled: no folder, no shortcut, no registry key left"
}

# Only Windows' own DLLs may be imported: anything else (the C++ run-time,
# winpthread, Qt) would have to lie beside the .exe. A DLL of Windows that the
# program comes to need belongs on this list.
system_dlls='^(advapi32|bcrypt|comctl32|comdlg32|dwmapi|gdi32|gdiplus|imm32|kernel32|msimg32|msvcrt|ntdll|ole32|oleacc|oleaut32|rpcrt4|shcore|shell32|shlwapi|user32|uxtheme|version|windowscodecs|winmm|ws2_32|api-ms-win-[a-z0-9-]+)\.dll$'
check_imports() { # EXE
  local dlls foreign
  dlls=$(LC_ALL=C x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
  [ -n "$dlls" ] || fail "$1: no imports found"
  foreign=$(grep -Ev "$system_dlls" <<<"$dlls" || true)
  [ -z "$foreign" ] || fail "$1 imports DLLs that are not Windows' own: $foreign"
  echo "imports: $(tr '\n' ' ' <<<"$dlls")"
}

[ -f "$build_dir/CMakeCache.txt" ] || fail "$build_dir is no configured build folder"
[ -f "$dialog_tool" ] || fail "no $dialog_tool: build the tests first"
shots_dir="$build_dir/installer-shots"
mkdir -p "$shots_dir"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build_dir/CMakeCache.txt")
package_dir="$build_dir/package-windows"
rm -rf "$package_dir"
(cd "$build_dir" && cpack -G "NSIS;ZIP" -B package-windows >/dev/null)
installer=$(ls "$package_dir"/pytagoras-*-win64.exe)
archive=$(ls "$package_dir"/pytagoras-*-win64.zip)
echo "installer: $installer ($(stat -c %s "$installer") bytes)"
echo "archive: $archive ($(stat -c %s "$archive") bytes)"
LC_ALL=C x86_64-w64-mingw32-objdump -f "$installer" | grep -q 'file format pei-x86-64' ||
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

installer_win=$(winepath -w "$installer" 2>/dev/null | tr -d '\r')
install_folder=$(unix_path "$install_dir")
start_menu_entry=$(unix_path "$start_menu_folder")

echo "== version information: one product name"
version_texts() { # EXE
  LC_ALL=C x86_64-w64-mingw32-windres -i "$1" -O rc 2>/dev/null | sed -n 's/^ *VALUE "\([A-Za-z]*\)", L\{0,1\}"\(.*\)"$/\1=\2/p'
}
check_version_text() { # WHAT TEXTS NAME EXPECTED
  grep -qxF "$3=$4" <<<"$2" || fail "$1: $3 is not \"$4\": $(grep "^$3=" <<<"$2")"
  echo "$1: $3 = $4"
}
texts=$(version_texts "$installer")
check_version_text installer "$texts" ProductName "$caption"
check_version_text installer "$texts" ProductVersion "$version"
check_version_text installer "$texts" CompanyName "Pytagoras developers"
texts=$(version_texts "$build_dir/app/win32/pytagoras.exe")
check_version_text pytagoras.exe "$texts" ProductName "$caption"
check_version_text pytagoras.exe "$texts" FileDescription "$caption"

# The Start-menu folder, the installation folder's files with their contents
# and the installed-programs entry: equal before and after a step that must
# change nothing.
installation() {
  ls -A "$start_menu_entry" 2>/dev/null
  (cd "$install_folder" 2>/dev/null && sha256sum -- *)
  wine reg query "$uninstall_key" /reg:64 2>/dev/null | tr -d '\r'
}
check_installation_whole() { # WHAT
  local now
  now=$(installation)
  [ "$now" = "$whole" ] || fail "$1 changed the installation:$(diff <(echo "$whole") <(echo "$now") | sed 's/^/  /')"
  program_runs || fail "$1: the installed program no longer runs"
  echo "$1: the installation is whole, the program still runs"
}

echo "== install silently"
wine "$installer_win" /S || fail "the silent installer ended with $?"
installed_exe=$(unix_path "$install_dir\\pytagoras.exe")
[ -f "$installed_exe" ] || fail "no pytagoras.exe in $install_dir"
[ -f "$(unix_path "$shortcut")" ] || fail "no Start-menu shortcut $shortcut"
[ -f "$(unix_path "$uninstall_shortcut")" ] || fail "no Start-menu item $uninstall_shortcut"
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
check_value InstallLocation "$install_dir"
check_value UninstallString "\"$install_dir\\Uninstall.exe\""
[ "$(ls -A "$start_menu_entry" | sort)" = "$(printf '%s\n' "$uninstall_item.lnk" "$caption.lnk" | sort)" ] ||
  fail "the Start-menu folder holds: $(ls -A "$start_menu_entry" | tr '\n' ';')"
whole=$(installation)

echo "== start the installed program from its shortcut"
shortcut_target=$(strings -a "$(unix_path "$shortcut")" | grep -i '^[a-z]:\\.*\.exe$' | head -n 1)
[ "${shortcut_target,,}" = "${install_dir,,}\\pytagoras.exe" ] ||
  fail "the shortcut leads to \"$shortcut_target\", not to the installed program"
run_and_close "installed program" "$shortcut" "$install_dir\\pytagoras.exe"

# The box that asks to close the running program: Slovak, Retry and Cancel.
running_question="je spustený"
check_running_question() { # WHAT CANCEL_TEXT
  local texts
  texts=$(dialog texts "$running_question") || fail "$1: no question to close the program: $texts"
  echo "$1 asks:"
  sed 's/^/  /' <<<"$texts"
  grep -qF "Program $caption je spustený:\n$install_dir\pytagoras.exe\n\n" <<<"$texts" &&
    grep -qF "Zatvorte ho a skúste to znova. $2" <<<"$texts" ||
    fail "$1: the question is not the expected Slovak text"
  [ "$(grep -c '^Button' <<<"$texts")" -eq 2 ] && grep -q $'^Button\t4\t' <<<"$texts" &&
    grep -q $'^Button\t2\t' <<<"$texts" || fail "$1: the question's buttons are not Retry and Cancel"
}

# The wizard's page after Cancel: its heading, no word of success.
check_reports_cancel() { # WHAT TEXTS HEADING
  grep -qF "$3" <<<"$2" || fail "the cancelled $1 does not show \"$3\": $2"
  grep -Eq "úspešne dokončené|dokončená úspešne" <<<"$2" && fail "the cancelled $1 reports success: $2"
  echo "the cancelled $1 shows \"$3\""
}

echo "== the installer while the program runs: Cancel"
start_program "installed program" "$shortcut" "$install_dir\\pytagoras.exe"
wine "$installer_win" &
installer_run=$!
dialog press "Vitajte v sprievodcovi inštaláciou" 1 >/dev/null || fail "no welcome page"
check_running_question installer "Zrušiť ukončí inštaláciu a nainštalovaný program nechá bez zmeny."
dialog screenshot "$PWD/$shots_dir/installer-program-running.png" "$running_question" ||
  fail "no screenshot of the question"
dialog press "$running_question" 2 >/dev/null
# The wizard says what happened; Cancel is then its way out.
texts=$(dialog texts "Inštalácia bola zrušená. Nainštalovaný program zostal bez zmeny.") ||
  fail "the installer does not say that it was cancelled: $texts"
check_reports_cancel installer "$texts" "Prerušenie inštalácie"
dialog press "Inštalácia bola zrušená" 2 >/dev/null
status=0
wait "$installer_run" || status=$?
[ "$status" -eq 2 ] || fail "the cancelled installer ended with $status, expected 2"
echo "cancelled installer: exit code 2"
check_installation_whole "the cancelled installer"

echo "== the silent installer while the program runs: fails, changes nothing"
status=0
wine "$installer_win" /S || status=$?
[ "$status" -eq 2 ] || fail "the silent installer ended with $status while the program ran, expected 2"
echo "silent installer: exit code 2"
check_installation_whole "the silent installer"

echo "== the silent uninstaller while the program runs: fails, changes nothing"
# In place (_?=, the folder unquoted): otherwise it returns at once and its
# copy does the work.
status=0
dialog run "$install_dir\\Uninstall.exe" "/S _?=$install_dir" || status=$?
[ "$status" -eq 2 ] || fail "the silent uninstaller ended with $status while the program ran, expected 2"
echo "silent uninstaller: exit code 2"
check_installation_whole "the silent uninstaller"

echo "== the uninstaller while the program runs: Cancel"
wine "$install_dir\\Uninstall.exe" || fail "the uninstaller ended with $?"
dialog press "Odstránenie programu $caption" 1 >/dev/null || fail "no confirmation page in the uninstaller"
check_running_question uninstaller "Zrušiť ukončí odinštalovanie a program nechá nainštalovaný."
dialog screenshot "$PWD/$shots_dir/uninstaller-program-running.png" "$running_question" >/dev/null
dialog press "$running_question" 2 >/dev/null
texts=$(dialog texts "Odinštalovanie bolo zrušené. Program zostal nainštalovaný.") ||
  fail "the uninstaller does not say that it was cancelled: $texts"
check_reports_cancel uninstaller "$texts" "Prerušenie odinštalovania"
dialog press "Odinštalovanie bolo zrušené" 2 >/dev/null
wait_for_uninstaller
check_installation_whole "the cancelled uninstaller"

close_program "installed program"
echo "installed program: closed"

echo "== the same version again: repaired in place, no question"
rm "$(unix_path "$shortcut")"
wine "$installer_win" &
installer_run=$!
dialog press "Vitajte v sprievodcovi inštaláciou" 1 >/dev/null || fail "no welcome page"
# Straight to the end: no folder to choose, nothing to answer.
dialog press "bol nainštalovaný do vášho počítača" 1 >/dev/null ||
  fail "the installer did not finish: $(dialog windows)"
status=0
wait "$installer_run" || status=$?
[ "$status" -eq 0 ] || fail "the repairing installer ended with $status"
[ "$(installation)" = "$whole" ] || fail "the repair left another installation than the first one"
echo "repaired: the shortcut is back, the installation as the first one"

echo "== another version installed: asked in Slovak; No changes nothing, /S replaces it"
wine reg add "$uninstall_key" /v DisplayVersion /d 0.9.0 /f /reg:64 >/dev/null
older=$(installation)
wine "$installer_win" &
installer_run=$!
texts=$(dialog texts "Nahradiť ho verziou") || fail "no question about the installed version: $texts"
sed 's/^/  /' <<<"$texts"
grep -qF "Program $caption je už nainštalovaný vo verzii 0.9.0 (priečinok $install_dir)." <<<"$texts" &&
  grep -qF "Nahradiť ho verziou $version?" <<<"$texts" || fail "the question is not the expected Slovak text"
dialog press "Nahradiť ho verziou" 7 >/dev/null
status=0
wait "$installer_run" || status=$?
[ "$status" -ne 0 ] || fail "the installer answered No ended with 0"
[ "$(installation)" = "$older" ] || fail "No changed the installation"
wine "$installer_win" /S || fail "the silent installer over another version ended with $?"
[ "$(installation)" = "$whole" ] || fail "the silent installer did not replace the other version"
echo "another version: No kept it (exit code $status), /S replaced it"

echo "== the uninstaller while the program runs: close it, Retry"
start_program "installed program" "$shortcut" "$install_dir\\pytagoras.exe"
wine "$install_dir\\Uninstall.exe" || fail "the uninstaller ended with $?"
dialog press "Odstránenie programu $caption" 1 >/dev/null || fail "no confirmation page in the uninstaller"
dialog texts "$running_question" >/dev/null || fail "the uninstaller did not ask to close the program"
close_program "installed program"
dialog press "$running_question" 4 >/dev/null
dialog press "Odinštalovanie bolo úspešne dokončené." 1 >/dev/null ||
  fail "the uninstaller did not finish: $(dialog windows)"
wait_for_uninstaller
check_nothing_left

echo "== install and uninstall silently"
wine "$installer_win" /S || fail "the silent installer ended with $?"
[ "$(installation)" = "$whole" ] || fail "the silent installer made another installation than the first one"
wine "$install_dir\\Uninstall.exe" /S || fail "the silent uninstaller ended with $?"
wait_for_uninstaller
check_nothing_left

echo "== the .zip: one .exe that starts alone"
entries=$(unzip -Z1 "$archive")
[ "$entries" = pytagoras.exe ] || fail "the .zip should hold pytagoras.exe alone, holds: $(tr '\n' ' ' <<<"$entries")"
unpacked=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$unpacked"' EXIT
unzip -q "$archive" -d "$unpacked"
check_imports "$unpacked/pytagoras.exe"
unpacked_exe=$(winepath -w "$unpacked/pytagoras.exe" 2>/dev/null | tr -d '\r')
run_and_close "unpacked program" "$unpacked_exe" "$unpacked_exe" "$unpacked"
[ "$(ls -A "$unpacked")" = pytagoras.exe ] || fail "the program left files beside itself: $(ls -A "$unpacked")"

echo "Windows installer test passed"
