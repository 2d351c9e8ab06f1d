#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows program itself: pytagoras.exe cross-built with its Win32 window,
# then driven under Wine on a private X server by a test program of ours
# (tests/win32): the locales, the error box, the exit codes, the layout at
# 96 and 192 DPI; then the installer and the .zip as a user meets them
# (scripts/test-windows-installer.sh) and the MSI as an administrator
# deploys it (scripts/test-windows-msi.sh). One Wine server is kept for the whole
# stage.
#   scripts/test-windows-gui.sh
# scripts/setup-debian.sh installs MinGW-w64, Wine and Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build/win-gui

cmake --preset win-gui >/dev/null
# Everything: the installer packs what the whole build installs.
cmake --build "$dir" -j"$(nproc)"
exe="$dir/app/win32/pytagoras.exe"
# One file with nothing beside it: only system DLLs are imported.
if x86_64-w64-mingw32-objdump -p "$exe" | grep -i 'DLL Name' | grep -Ei 'libstdc|libgcc|winpthread|mingw|qt'; then
  echo "pytagoras.exe needs a DLL that Windows does not have" >&2
  exit 1
fi
# One X server for the whole stage, started before the Wine server whose
# desktop it shows; large enough for the window at 192 DPI at its place.
XVFB_SCREEN=2560x1600x24 scripts/with-x-server.sh \
  scripts/with-wine.sh bash -c '
    set -e
    ctest --test-dir "$1" --output-on-failure -L wine
    scripts/test-windows-installer.sh "$1"
    scripts/test-windows-msi.sh "$1"' stage "$dir"
