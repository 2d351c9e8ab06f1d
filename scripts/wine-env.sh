# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the Wine scripts: the project's own Wine prefix and the settings
# that let Wine run without anyone at the screen.
#   WINEPREFIX        build/wine-prefix unless set
#   WINEDEBUG=-all    no debugging chatter on the programs' output
#   WINEDLLOVERRIDES  no offer to install Mono or Gecko
# The prefix is made once (wineboot, 20 s or more) with ShowCrashDialog=0, so a
# crashing program ends (exit status 5) instead of waiting in a dialog.

wine_repo_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX="${WINEPREFIX:-$wine_repo_dir/build/wine-prefix}"
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

prepare_wine_prefix() {
  local ready="$WINEPREFIX/.pytagoras-ready"
  [ -f "$ready" ] && return 0
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    # Tests started side by side wait here for the one that makes the prefix.
    flock 9
    if [ ! -f "$ready" ]; then
      wineboot --init >/dev/null 2>&1
      wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null
      # The registry reaches the prefix's files when the server ends.
      wineserver -w
      touch "$ready"
    fi
  ) 9>"$WINEPREFIX.lock"
}
