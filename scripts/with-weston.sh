#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command on a private Wayland compositor (weston's headless backend,
# one output at scale 2 unless WESTON_SCALE says otherwise) and stops the
# compositor afterwards. The command finds it through WAYLAND_DISPLAY, in a
# runtime folder of its own, and Qt programs it starts use Qt's Wayland
# plugin (QT_QPA_PLATFORM=wayland).
#   scripts/with-weston.sh ctest --test-dir build -R wayland
set -euo pipefail

scale=${WESTON_SCALE:-2}
runtime_dir=$(mktemp -d)
chmod 700 "$runtime_dir"
socket=pytagoras-wayland
weston_pid=
cleanup() {
  if [ -n "$weston_pid" ]; then
    kill "$weston_pid" 2>/dev/null || true
    wait "$weston_pid" 2>/dev/null || true
  fi
  rm -rf "$runtime_dir"
}
trap cleanup EXIT

XDG_RUNTIME_DIR=$runtime_dir weston --backend=headless-backend.so --socket="$socket" \
  --width=1600 --height=1000 --scale="$scale" --idle-time=0 --no-config \
  --log="$runtime_dir/weston.log" &
weston_pid=$!
# weston creates the socket's lock file once it listens; up to 30 seconds, as
# a loaded machine starts it slowly.
for _ in $(seq 1 300); do
  [ -S "$runtime_dir/$socket" ] && [ -e "$runtime_dir/$socket.lock" ] && break
  kill -0 "$weston_pid" 2>/dev/null || break
  sleep 0.1
done
if [ ! -S "$runtime_dir/$socket" ] || ! kill -0 "$weston_pid" 2>/dev/null; then
  echo "weston did not listen on $socket in 30 s:" >&2
  cat "$runtime_dir/weston.log" >&2 || true
  exit 1
fi

export XDG_RUNTIME_DIR=$runtime_dir WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland
unset DISPLAY
"$@"
