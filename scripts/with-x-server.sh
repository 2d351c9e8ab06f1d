#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command on a private X server (Xvfb) with the openbox window manager,
# and stops both afterwards. Window placement and frames need a window manager.
#   scripts/with-x-server.sh ctest --test-dir build
#   scripts/with-x-server.sh --xft-dpi 192 build/release/app/qt/pytagoras
# --xft-dpi sets the desktop's resolution as a desktop does, through the X
# resource Xft.dpi (96 is scale 1, 192 is scale 2). XVFB_SCREEN sets the
# screen's size and depth.
set -euo pipefail

xft_dpi=
if [ "${1:-}" = --xft-dpi ]; then
  xft_dpi=${2:-}
  shift $(($# < 2 ? $# : 2))
  case $xft_dpi in
    '' | *[!0-9]*) echo "--xft-dpi needs a whole number" >&2; exit 2 ;;
  esac
fi
screen_size=${XVFB_SCREEN:-1280x1024x24}
logs=$(mktemp -d)
xvfb_pid=
wm_pid=
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$logs"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number to the pipe, so two
# runs started at once can never share a display.
exec {display_fd}<> <(:)
# -noreset: without it Xvfb resets when its last client disconnects, and
# forgets the X resources with it.
Xvfb -displayfd "$display_fd" -screen 0 "$screen_size" -nolisten tcp -noreset >"$logs/xvfb.log" 2>&1 &
xvfb_pid=$!
display_number=
read -r -t 30 -u "$display_fd" display_number || true
exec {display_fd}>&-
[ -n "$display_number" ] || { echo "Xvfb did not start:" >&2; cat "$logs/xvfb.log" >&2; exit 1; }
export DISPLAY=":${display_number}"

openbox --sm-disable >"$logs/openbox.log" 2>&1 &
wm_pid=$!
# Up to 30 seconds: a loaded machine starts it slowly.
wm_ready=false
for _ in $(seq 1 300); do
  if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
    wm_ready=true
    break
  fi
  kill -0 "$wm_pid" 2>/dev/null || break
  sleep 0.1
done
if ! $wm_ready || ! kill -0 "$wm_pid" 2>/dev/null; then
  echo "openbox did not take the screen of $DISPLAY in 30 s:" >&2
  cat "$logs/openbox.log" >&2
  exit 1
fi

if [ -n "$xft_dpi" ]; then
  # What xrdb -merge would leave on the root window for this one resource.
  xprop -root -format RESOURCE_MANAGER 8s -set RESOURCE_MANAGER $'Xft.dpi:\t'"$xft_dpi"$'\n'
fi

"$@"
