#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command with one Wine server kept running in the project's prefix, so
# that each Windows program it starts (through scripts/wine.sh or wine) takes
# a fraction of a second instead of starting Wine anew; the server is stopped
# when the command ends.
#   scripts/with-wine.sh ctest --test-dir build/win
set -euo pipefail
source "$(dirname "$0")/wine-env.sh"
prepare_wine_prefix
wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT
# The first program of a session starts Wine's services, which live as long
# as the server and keep the output they inherit open: a test runner would
# wait for the end of that output until its timeout. Started here, they
# inherit nothing.
wine cmd /c exit 0 </dev/null >/dev/null 2>&1
"$@"
