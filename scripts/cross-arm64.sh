#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The whole calculator cross-built for 64-bit ARM, with its arm64 Debian
# package; then the packaged program is started under qemu-aarch64 on a
# private X server and driven by the program test (tests/actions), which types
# 3, 4 and 0 and compares the result line, "Prepona je dlhá: 5,00", with the
# window the build machine's Qt draws.
#   scripts/cross-arm64.sh
#
# Debian's arm64 libraries are not installed into the system: that would tie
# every shared amd64 library to the version of its arm64 twin. They are
# downloaded with apt-get and unpacked into build/arm64-sysroot, which the
# toolchain file takes as the target's root. Needs the arm64 architecture in
# dpkg (scripts/setup-debian.sh adds it).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh

jobs=$(nproc)
sysroot_dir=build/arm64-sysroot
root=$PWD/$sysroot_dir/root
build_dir=build/arm64-full
driver_dir=build/arm64-driver

# What the program links against: Qt's development package with everything
# it needs, the C and C++ libraries, and the platform plugins loaded at run
# time. apt resolves the list against an empty package database, so what the
# build machine has installed does not change it.
wanted=(qt6-base-dev:arm64 qt6-qpa-plugins:arm64 libc6-dev:arm64 libstdc++-12-dev:arm64)

make_sysroot() {
  mkdir -p "$sysroot_dir"
  apt-get -s -o Dir::State::status=/dev/null install --no-install-recommends "${wanted[@]}" |
    awk '/^Inst [^ ]+:arm64 / { print $2 }' | sort >"$sysroot_dir/packages.new"
  [ -s "$sysroot_dir/packages.new" ] || { echo "apt found no arm64 packages; is arm64 in dpkg's architectures?" >&2; exit 1; }
  if [ -f "$root/.complete" ] && cmp -s "$sysroot_dir/packages.new" "$sysroot_dir/packages.txt"; then
    echo "arm64 sysroot up to date: $(wc -l <"$sysroot_dir/packages.txt") packages"
    return
  fi
  rm -rf "$root" "$sysroot_dir/debs"
  mkdir -p "$root/DEBIAN" "$sysroot_dir/debs"
  # shellcheck disable=SC2046 # one package name per line
  (cd "$sysroot_dir/debs" && apt-get download -qq $(cat ../packages.new))
  local control
  control=$(mktemp -d)
  for deb in "$sysroot_dir"/debs/*.deb; do
    dpkg-deb -x "$deb" "$root"
    # The symbols and shlibs files tell dpkg-shlibdeps which package, from
    # which version on, provides a library.
    rm -rf "${control:?}"/*
    dpkg-deb -e "$deb" "$control"
    for kind in symbols shlibs; do
      if [ -f "$control/$kind" ]; then cat "$control/$kind" >>"$root/DEBIAN/$kind"; fi
    done
  done
  rm -rf "$control"
  # Links to absolute paths would leave the folder for the build machine's
  # own files; make them relative.
  find "$root" -type l -lname '/*' | while read -r link; do
    ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$root$(readlink "$link")")" "$link"
  done
  mv "$sysroot_dir/packages.new" "$sysroot_dir/packages.txt"
  touch "$root/.complete"
  echo "arm64 sysroot: $(wc -l <"$sysroot_dir/packages.txt") packages unpacked in $root"
}

echo "== arm64 sysroot"
make_sysroot

echo "== cross-building the calculator"
cmake --preset arm64-full -DPYTAGORAS_ARM64_SYSROOT="$root" \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/"$(gcc -print-multiarch)"/cmake >/dev/null
cmake --build "$build_dir" -j"$jobs" --target pytagoras
file "$build_dir/app/qt/pytagoras" | grep -q 'ARM aarch64' ||
  { echo "the program is not an arm64 program" >&2; exit 1; }

echo "== arm64 package"
rm -rf "$build_dir/package"
(cd "$build_dir" && cpack -G DEB -B package >/dev/null)
package=$(ls "$build_dir"/package/pytagoras_*_arm64.deb)
echo "package: $package"
depends=$(dpkg-deb --field "$package" Depends)
echo "Depends: $depends"
depended=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//')
for needed in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins; do
  grep -qxF "$needed" <<<"$depended" ||
    { echo "the package does not depend on $needed" >&2; exit 1; }
done
unpacked=$build_dir/package/unpacked
rm -rf "$unpacked"
dpkg-deb -x "$package" "$unpacked"
file "$unpacked/usr/bin/pytagoras" | grep -q 'ARM aarch64' ||
  { echo "the packaged program is not an arm64 program" >&2; exit 1; }

echo "== the packaged program under qemu-aarch64, driven on a private X server"
# qemu-user finds files of the target's root through -L, but Qt's test
# whether its plugin folder exists (faccessat) is not redirected: the folder
# is named in QT_PLUGIN_PATH instead.
launcher=$PWD/$build_dir/pytagoras-under-qemu
cat >"$launcher" <<EOF
#!/bin/sh
QT_PLUGIN_PATH=/usr/lib/aarch64-linux-gnu/qt6/plugins
export QT_PLUGIN_PATH
exec qemu-aarch64 -L "$root" "$PWD/$unpacked/usr/bin/pytagoras" "\$@"
EOF
chmod +x "$launcher"
cmake --preset arm64-driver -DPYTAGORAS_PROGRAM_UNDER_TEST="$launcher" >/dev/null
cmake --build "$driver_dir" -j"$jobs" --target tst_program
# One uncounted start first: the first start under qemu reads and translates
# every library and may take seconds longer than the test's waits allow.
# shellcheck disable=SC2016 # expanded by the inner shell, from its arguments
scripts/with-x-server.sh bash -c '
  set -euo pipefail
  "$1" &
  program=$!
  window=$(timeout 60 xdotool search --sync --onlyvisible --name "^Pytagorova Veta Dorvan$" | head -n 1)
  [ -n "$window" ] || { echo "the arm64 window did not appear" >&2; kill "$program"; exit 1; }
  xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4
  wait "$program"
  ctest --test-dir "$2" -R "^tst_program\$" --output-on-failure --timeout 300
' warm-up "$launcher" "$driver_dir"
echo "arm64 program and package passed"
