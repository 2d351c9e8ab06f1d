#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what building, running and testing the calculator needs on Debian 12,
# and generates the locales the number tests use. Safe to run again.
set -euo pipefail

packages=(
  cmake g++ make pkg-config python3
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libgtest-dev googletest libbenchmark-dev libxcb1-dev
  clang libclang-rt-14-dev
  clang-format clang-tidy shellcheck
  fonts-liberation2
  xvfb openbox xdotool x11-utils
  weston qt6-wayland
  chromium chromium-l10n
  locales dbus at-spi2-core
  orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng
  dpkg-dev file desktop-file-utils appstream librsvg2-bin
  git lintian man-db scdoc qt6-translations-l10n
  g++-aarch64-linux-gnu qemu-user libc6:arm64
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64 nsis unzip
  wixl msitools
  emscripten nodejs
  firefox-esr webkit2gtk-driver
  reuse codespell
)
locales_needed=("sk_SK.UTF-8 UTF-8" "en_US.UTF-8 UTF-8" "de_DE.UTF-8 UTF-8" "sk_SK ISO-8859-2")

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# The arm64 cross build's tests run under qemu-aarch64 with the cross
# compiler's C library, which comes without the character set converters;
# those come from Debian's arm64 C library (libc6:arm64), installed beside the
# build machine's own through multiarch.
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  as_root dpkg --add-architecture arm64
fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The web page's tests get their browser driver from npm. Debian's node comes
# without npm, a node from elsewhere brings its own.
if ! command -v npm >/dev/null; then
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends npm
fi

regenerate=false
for entry in "${locales_needed[@]}"; do
  if ! grep -qx "$entry" /etc/locale.gen; then
    # Uncomment the entry when the file lists it, add it otherwise.
    if grep -qx "# *$entry" /etc/locale.gen; then
      as_root sed -i "s/^# *$entry\$/$entry/" /etc/locale.gen
    else
      echo "$entry" | as_root tee -a /etc/locale.gen >/dev/null
    fi
    regenerate=true
  fi
done
if $regenerate || ! locale -a | grep -qi '^sk_SK.utf8$'; then
  as_root locale-gen >/dev/null
fi
