#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package from a configured build and checks it with lintian
# (any error or warning fails), installs it with apt-get, validates the
# installed desktop entry and metainfo, reads the manual page, asks the
# installed program for its version without a display, and starts it from the
# desktop entry's Exec line on a private X server: its window must appear, and
# closing it must end the program with exit code 0. Last, another build of
# the last commit in another folder must give the same package bytes
# (test-reproducible.sh; two more builds where the checkout has changes).
#   scripts/test-package.sh build/release
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build/release}
app_id=sk.dorvan.Pytagoras

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

package_dir="$build_dir/package"
rm -rf "$package_dir"
# Built first: cpack reads the packaging settings before it builds, and a
# commit since the last build changes the time they give the package.
cmake --build "$build_dir" -j"$(nproc)" >/dev/null
(cd "$build_dir" && cpack -G DEB -B package >/dev/null)
package=$(ls "$package_dir"/pytagoras_*.deb)
echo "package: $package"
dpkg-deb --field "$package" Depends
# Debian's checker, with the pedantic and informational tags shown; errors and
# warnings fail the test. lintian warns when it runs as root, which CI does.
lintian_status=0
lintian_output=$(lintian --pedantic --display-info --fail-on error,warning "$package" 2>&1) || lintian_status=$?
grep -v '^running with root privileges' <<<"$lintian_output" || true
[ "$lintian_status" -eq 0 ] || { echo "lintian reports errors or warnings" >&2; exit 1; }
echo "lintian: no error, no warning"
as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --reinstall "$(realpath "$package")" >/dev/null

desktop_file=/usr/share/applications/$app_id.desktop
desktop-file-validate "$desktop_file"
appstreamcli validate --no-net "/usr/share/metainfo/$app_id.metainfo.xml"
for size in 16 32 48 64 128 256; do
  test -f "/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
done
# The scalable icon: an SVG that an SVG reader renders at any size.
scalable_icon=/usr/share/icons/hicolor/scalable/apps/$app_id.svg
rendered_icon=$(mktemp --suffix=.png)
rsvg-convert --width=512 --height=512 --format=png --output="$rendered_icon" "$scalable_icon"
rm -f "$rendered_icon"
dpkg-deb --field "$package" Depends | grep -qw qt6-wayland
dpkg-deb --field "$package" Depends | grep -qw qt6-translations-l10n
test -f /usr/share/qt6/translations/qtbase_sk.qm

# The manual page, as man shows it, names the log's argument and variable and
# the exit codes.
manual=$(MANWIDTH=80 man --warnings -l /usr/share/man/man1/pytagoras.1.gz 2>&1)
for part in "--debug-log=" "pytagoras_debuglog" "EXIT STATUS" "217"; do
  grep -qF -e "$part" <<<"$manual" || { echo "the manual page does not name $part" >&2; exit 1; }
done
version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM /usr/bin/pytagoras --version)
echo "installed: $version"
[ "$version" = "pytagoras $(dpkg-deb --field "$package" Version)" ]

exec_line=$(sed -n 's/^Exec=//p' "$desktop_file")
echo "starting: $exec_line"
scripts/with-x-server.sh bash -c '
  set -euo pipefail
  '"$exec_line"' &
  program=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name "^Pytagorova Veta Dorvan$" | head -n 1)
  [ -n "$window" ] || { echo "the window did not appear" >&2; kill "$program"; exit 1; }
  xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4
  status=0
  wait "$program" || status=$?
  echo "exit code after closing the window: $status"
  [ "$status" -eq 0 ]
'

scripts/test-reproducible.sh "$build_dir"
echo "package test passed"
