#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Waits until the window that the window manager lists with the name is in
# the state the window manager gives it (WM_STATE: Normal or Iconic), as a
# user sees it on a Linux desktop's task bar before clicking there. Wine hears
# of the window manager's changes a moment after it makes its own; a command
# sent in between meets the old state. For a Windows test under Wine, which
# starts it through drive Z:. Fails after 30 s.
#   tests/win32/x-wait-state.sh NAME STATE
set -euo pipefail
name=$1
state=$2
for _ in $(seq 150); do
  clients=$(xprop -root -notype _NET_CLIENT_LIST | sed -n 's/.*# //p' | tr ',' ' ')
  for window in $clients; do
    if [ "$(xprop -id "$window" -notype _NET_WM_NAME 2>/dev/null | sed -n 's/^[^=]*= "\(.*\)"$/\1/p')" = "$name" ] &&
      xprop -id "$window" WM_STATE 2>/dev/null | grep -qx "[[:space:]]*window state: $state"; then
      exit 0
    fi
  done
  sleep 0.2
done
echo "no window named \"$name\" in the state $state within 30 s" >&2
exit 1
