#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a Wine test on the X server named by DISPLAY, or on one of its own when
# there is none (a plain `ctest`). Wine binds its desktop to the X server of
# the first program its Wine server runs, so a test on an X server of its own
# ends that Wine server with it: the next test's programs would otherwise look
# for a display that is gone.
#   tests/win32/on-x-server.sh PROGRAM [ARGUMENTS...]
set -euo pipefail
if [ -n "${DISPLAY:-}" ]; then
  exec "$@"
fi
repo=$(cd "$(dirname "$0")/../.." && pwd)
source "$repo/scripts/wine-env.sh"
status=0
"$repo/scripts/with-x-server.sh" "$@" || status=$?
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
exit "$status"
