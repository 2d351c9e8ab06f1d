#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a Windows program under Wine in the project's prefix (made on first
# use); CTest's emulator for the Windows cross build.
#   scripts/wine.sh PROGRAM.exe [ARGUMENTS...]
# Each run starts and ends a Wine server (about 4 s) unless one is kept
# running: scripts/with-wine.sh keeps one for everything it runs.
set -euo pipefail
source "$(dirname "$0")/wine-env.sh"
prepare_wine_prefix
exec wine "$@"
