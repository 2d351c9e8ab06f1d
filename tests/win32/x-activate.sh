#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Activates the window that the window manager lists with the name, as a
# click on its entry or Alt+Tab on a Linux desktop does, and waits until the
# X server gives it the keyboard focus. For a Windows test under Wine, which
# starts it through drive Z:.
#   tests/win32/x-activate.sh NAME
set -euo pipefail
name=$1
clients=$(xprop -root -notype _NET_CLIENT_LIST | sed -n 's/.*# //p' | tr ',' ' ')
for window in $clients; do
  if [ "$(xprop -id "$window" -notype _NET_WM_NAME 2>/dev/null | sed -n 's/^[^=]*= "\(.*\)"$/\1/p')" = "$name" ]; then
    # Without --sync: the window may hand the activation on to another one.
    exec xdotool windowactivate "$window"
  fi
done
echo "no window named \"$name\" in the window manager's list" >&2
exit 1
