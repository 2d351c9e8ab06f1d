#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command as a screen reader would meet it: in a private D-Bus session
# with the accessibility bus up, and Qt's accessibility bridge switched on.
#   with-accessibility-bus.sh tst_form1accessibility
set -euo pipefail
if [ -z "${PYTAGORAS_IN_BUS_SESSION:-}" ]; then
  PYTAGORAS_IN_BUS_SESSION=1 exec dbus-run-session -- "$0" "$@"
fi

/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
launcher=$!
trap 'kill "$launcher" 2>/dev/null || true' EXIT
for _ in $(seq 1 50); do
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1 && break
  sleep 0.1
done

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@"
