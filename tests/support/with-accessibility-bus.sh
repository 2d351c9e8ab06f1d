#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command as a screen reader would meet it: in a private D-Bus session
# with the accessibility bus up, and Qt's accessibility bridge switched on.
#   with-accessibility-bus.sh tst_form1accessibility
set -euo pipefail
if [ -z "${PYTAGORAS_IN_BUS_SESSION:-}" ]; then
  PYTAGORAS_IN_BUS_SESSION=1 exec dbus-run-session -- "$0" "$@"
fi

log=$(mktemp)
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$log" 2>&1 &
launcher=$!
trap 'kill "$launcher" 2>/dev/null || true; rm -f "$log"' EXIT
# Up to 30 seconds: a loaded machine starts it slowly.
bus_up=false
for _ in $(seq 1 300); do
  if dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1; then
    bus_up=true
    break
  fi
  sleep 0.1
done
if ! $bus_up; then
  echo "with-accessibility-bus: the accessibility bus did not come up in 30 s:" >&2
  cat "$log" >&2
  exit 1
fi

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@"
