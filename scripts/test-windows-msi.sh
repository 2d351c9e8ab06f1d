#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The MSI under Wine, as an administrator deploys it. From a built Windows
# GUI folder it makes pytagoras-VERSION-win64.msi with CPack (twice: the same
# bytes) and the same program as an earlier version 0.9.0, then with
# msiexec /qn:
#   - installs the earlier version, and the later one over it: one product
#     is left, the later one, in Program Files with its Start-menu shortcut
#     and its entry in the installed programs (name, version, publisher);
#   - starts the installed program from the shortcut and closes it;
#   - refuses the earlier version over the later one, silently (exit code
#     1603, nothing changed) and with its Slovak message when it may show one;
#   - repairs: the same version again puts back a removed program file and
#     shortcut;
#   - removal while the program runs: the product goes, the program runs on
#     and its file stays (Windows removes it at the next restart);
#   - installs and removes again: no folder, shortcut, entry, installer
#     registration or cached package is left.
#   scripts/with-x-server.sh scripts/with-wine.sh scripts/test-windows-msi.sh build/win-gui
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build/win-gui}
caption="Pytagorova Veta Dorvan"
install_dir="C:\\Program Files\\$caption"
uninstall_root='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
upgrade_code='{E7EC31DB-300C-4260-A073-F151689C5856}'
older=0.9.0
source scripts/wine-package-test.sh

[ -f "$build_dir/CMakeCache.txt" ] || fail "$build_dir is no configured build folder"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build_dir/CMakeCache.txt")
[ "$(printf '%s\n' "$older" "$version" | sort -V | head -n 1)" = "$older" ] && [ "$older" != "$version" ] ||
  fail "the version $version is not later than $older, which the upgrade test installs first"
make_msi() { # FOLDER [CPACK ARGUMENTS]: prints the made package
  rm -rf "${build_dir:?}/$1"
  (cd "$build_dir" && cpack -G External -B "$1" "${@:2}" >/dev/null)
  ls "$build_dir/$1"/pytagoras-*-win64.msi
}
msi=$(make_msi package-msi)
again=$(make_msi package-msi-again)
older_msi=$(make_msi package-msi-older -D CPACK_PACKAGE_VERSION=$older)
echo "msi: $msi ($(stat -c %s "$msi") bytes)"
cmp -s "$msi" "$again" || fail "the MSI made twice gives two different files"
echo "made again: the same bytes"

property() { # MSI NAME
  msiinfo export "$1" Property | tr -d '\r' | awk -F '\t' -v name="$2" '$1 == name { print $2 }'
}
check_property() { # MSI NAME EXPECTED
  [ "$(property "$1" "$2")" = "$3" ] || fail "$(basename "$1"): $2 is \"$(property "$1" "$2")\", expected \"$3\""
}
for package in "$msi" "$older_msi"; do
  check_property "$package" ProductName "$caption"
  check_property "$package" Manufacturer "Pytagoras developers"
  check_property "$package" UpgradeCode "$upgrade_code"
  check_property "$package" ALLUSERS 1
done
check_property "$msi" ProductVersion "$version"
check_property "$older_msi" ProductVersion "$older"
product=$(property "$msi" ProductCode)
older_product=$(property "$older_msi" ProductCode)
[ "$product" != "$older_product" ] || fail "the two versions have one ProductCode, $product"
echo "properties: one UpgradeCode $upgrade_code; ProductCode $version $product, $older $older_product"

# msiexec's exit code reaches Linux cut to its lowest byte.
msiexec_status() { # EXPECTED_WINDOWS_CODE ARGUMENTS...
  local status=0
  wine msiexec "${@:2}" || status=$?
  [ "$status" -eq $(($1 % 256)) ] || fail "msiexec ${*:2} ended with $status, expected $1 (mod 256: $(($1 % 256)))"
}
windows_path() { winepath -w "$1" 2>/dev/null | tr -d '\r'; }
msi_win=$(windows_path "$msi")
older_win=$(windows_path "$older_msi")

# Windows puts a per-machine package's shortcuts in the all-users Start menu;
# Wine 8 puts them in the installing user's (it resolves ProgramMenuFolder
# without ALLUSERS). One of the two holds it, never both.
common_shortcut="C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\$caption.lnk"
user_shortcut="$(wine cmd /c echo %APPDATA% | tr -d '\r')\\Microsoft\\Windows\\Start Menu\\Programs\\$caption.lnk"
shortcuts() {
  local link
  for link in "$common_shortcut" "$user_shortcut"; do
    [ -f "$(unix_path "$link")" ] && echo "$link"
  done
  return 0
}
# The installed products named like ours, as installed-program entries.
entries() {
  wine reg query "$uninstall_root" /reg:64 2>/dev/null | tr -d '\r' | grep -o '{[0-9A-F-]*}$' | while read -r code; do
    [ "$(registry_value "$uninstall_root\\$code" DisplayName)" = "$caption" ] && echo "$code"
  done
  return 0
}
packed_guid() { # {GUID}: as Windows Installer keys its registrations
  local hex=${1//[\{\}-]/}
  rev <<<"${hex:0:8}" | tr -d '\n'; rev <<<"${hex:8:4}" | tr -d '\n'; rev <<<"${hex:12:4}" | tr -d '\n'
  local i
  for ((i = 16; i < 32; i += 2)); do rev <<<"${hex:i:2}" | tr -d '\n'; done
  echo
}
leftovers() {
  local code
  [ -e "$(unix_path "$install_dir")" ] && echo "the folder $install_dir"
  shortcuts
  for code in "$product" "$older_product"; do
    registry_has "$uninstall_root\\$code" && echo "the entry $code"
    registry_has "HKLM\\Software\\Classes\\Installer\\Products\\$(packed_guid "$code")" && echo "the registration of $code"
    [ -e "$(unix_path "C:\\windows\\Installer\\$code")" ] && echo "C:\\windows\\Installer\\$code"
  done
  registry_has "HKLM\\Software\\Classes\\Installer\\UpgradeCodes\\$(packed_guid "$upgrade_code")" && echo "the UpgradeCode's registration"
  find "$(unix_path 'C:\windows\Installer')" -maxdepth 1 -iname '*.msi' 2>/dev/null | grep -q . &&
    echo "a cached package: $(ls "$(unix_path 'C:\windows\Installer')")"
  return 0
}

# A run that failed half-way may have left a product installed.
for code in $(entries); do
  echo "removing an earlier installation $code first"
  wine msiexec /x "$code" /qn || true
done
rm -rf "$(unix_path "$install_dir")" "$(unix_path "$common_shortcut")" "$(unix_path "$user_shortcut")"
[ -z "$(leftovers)" ] || fail "left by an earlier run: $(leftovers | tr '\n' ';')"

installation() {
  shortcuts
  (cd "$(unix_path "$install_dir")" 2>/dev/null && sha256sum -- *)
  entries
  wine reg query "$uninstall_root\\$(entries | head -n 1)" /reg:64 2>/dev/null | tr -d '\r' | grep -av InstallDate
}
check_unchanged() { # WHAT
  local now
  now=$(installation)
  [ "$now" = "$whole" ] || fail "$1 changed the installation:$(diff <(echo "$whole") <(echo "$now") | sed 's/^/  /')"
}
check_installed() { # WHAT VERSION
  local code seen
  [ -f "$(unix_path "$install_dir\\pytagoras.exe")" ] || fail "$1: no pytagoras.exe in $install_dir"
  [ "$(shortcuts | wc -l)" -eq 1 ] || fail "$1: not one Start-menu shortcut but: $(shortcuts | tr '\n' ';')"
  [ "$(entries | wc -l)" -eq 1 ] || fail "$1: not one entry in the installed programs but: $(entries | tr '\n' ' ')"
  code=$(entries)
  for pair in "DisplayName=$caption" "DisplayVersion=$2" "Publisher=Pytagoras developers" \
              "InstallLocation=$install_dir\\" "UninstallString=MsiExec.exe /X$code"; do
    seen=$(registry_value "$uninstall_root\\$code" "${pair%%=*}")
    [ "$seen" = "${pair#*=}" ] || fail "$1: the entry's ${pair%%=*} is \"$seen\", expected \"${pair#*=}\""
  done
  echo "$1: $install_dir\\pytagoras.exe, $(shortcuts), one entry $code: $caption $2"
}

echo "== install the earlier version silently, then the later one over it"
msiexec_status 0 /i "$older_win" /qn
check_installed "installed $older" "$older"
[ "$(entries)" = "$older_product" ] || fail "the entry is $(entries), not $older_product"
msiexec_status 0 /i "$msi_win" /qn
check_installed "upgraded to $version" "$version"
[ "$(entries)" = "$product" ] || fail "the entry is $(entries), not $product"
registry_has "$uninstall_root\\$older_product" && fail "the earlier version's entry is left"
whole=$(installation)
# The entry's icon: the package's icon, kept by Windows Installer for the product.
icon="C:\\windows\\Installer\\$product\\pytagoras.ico"
[ -f "$(unix_path "$icon")" ] || fail "no product icon $icon"
cmp -s "$(unix_path "$icon")" "$build_dir/resources/mainicon.ico" || fail "$icon is not the program's icon"
echo "the product's icon: $icon"

echo "== start the installed program from its shortcut"
shortcut=$(shortcuts)
shortcut_target=$(strings -a "$(unix_path "$shortcut")" | grep -i '^[a-z]:\\.*\.exe$' | head -n 1)
[ "${shortcut_target,,}" = "${install_dir,,}\\pytagoras.exe" ] ||
  fail "the shortcut leads to \"$shortcut_target\", not to the installed program"
run_and_close "installed program" "$shortcut" "$install_dir\\pytagoras.exe"

echo "== the earlier version over the later one: refused"
msiexec_status 1603 /i "$older_win" /qn
check_unchanged "the refused earlier version"
echo "silently: exit code 1603, nothing changed"
wine msiexec /i "$older_win" &
msiexec_run=$!
downgrade_message="Už je nainštalovaná novšia verzia programu $caption. Staršiu verziu nemožno nainštalovať na novšiu; ak ju chcete, najprv odinštalujte novšiu."
texts=$(dialog texts "Už je nainštalovaná novšia verzia") || fail "no message that refuses the earlier version: $texts"
sed 's/^/  /' <<<"$texts"
grep -qxF "Static"$'\t'"65535"$'\t'"$downgrade_message" <<<"$texts" || fail "the message is not the expected Slovak text"
dialog press "Už je nainštalovaná novšia verzia" 1 >/dev/null
status=0
wait "$msiexec_run" || status=$?
[ "$status" -eq $((1603 % 256)) ] || fail "the refused msiexec ended with $status, expected 1603"
check_unchanged "the refused earlier version"
echo "with its box: the Slovak message, exit code 1603, nothing changed"

echo "== the same version again: a repair"
rm "$(unix_path "$install_dir\\pytagoras.exe")" "$(unix_path "$shortcut")"
msiexec_status 0 /i "$msi_win" /qn
check_unchanged "the repair"
echo "repaired: the program file and the shortcut are back, the installation as before"

echo "== removal while the program runs"
# Windows Installer cannot remove a running program's file: it removes the
# rest, marks the file for removal at the next restart and ends with 3010
# (restart required). Wine 8 ends with 0 and leaves the file, with no removal
# marked. Either way the product is gone as a whole and the program runs on.
start_program "installed program" "$shortcut" "$install_dir\\pytagoras.exe"
status=0
wine msiexec /x "$msi_win" /qn || status=$?
[ "$status" -eq 0 ] || [ "$status" -eq $((3010 % 256)) ] ||
  fail "msiexec /x while the program runs ended with $status, expected 0 or 3010"
program_runs || fail "the program ended when it was removed"
left=$(leftovers)
[ "$left" = "the folder $install_dir" ] || fail "removal while the program ran left: $(tr '\n' ';' <<<"$left")"
echo "msiexec /x while the program runs: exit code $status; only the running program's file is left"
close_program "installed program"
rm -r "$(unix_path "$install_dir")"

echo "== install and remove silently: nothing left"
msiexec_status 0 /i "$msi_win" /qn
check_installed "installed $version" "$version"
msiexec_status 0 /x "$msi_win" /qn
[ -z "$(leftovers)" ] || fail "left behind after removing: $(leftovers | tr '\n' ';')"
echo "removed: no folder, shortcut, entry, registration or cached package left"

echo "Windows MSI test passed"
