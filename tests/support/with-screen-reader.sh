#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command while the Orca screen reader listens, as a blind user meets the
# program: a private home, a private D-Bus session with the accessibility bus,
# a private speech-dispatcher whose speech goes nowhere (libao's null driver),
# and Orca writing everything it says to its debug file, whose path the command
# finds in PYTAGORAS_SPEECH_LOG. Needs the X server named by DISPLAY.
#   with-screen-reader.sh tst_screenreader
# Everything it starts is stopped when the command ends; when the command
# fails, what Orca said is printed.
set -euo pipefail

if [ -z "${PYTAGORAS_SCREEN_READER_SCRATCH:-}" ]; then
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/pytagoras-orca.XXXXXX")
  trap 'rm -rf "$scratch"' EXIT
  mkdir -p "$scratch/home" "$scratch/run"
  chmod 700 "$scratch/run"
  # The bus and every service it starts (dconf among them) see only this home.
  status=0
  PYTAGORAS_SCREEN_READER_SCRATCH=$scratch HOME=$scratch/home XDG_RUNTIME_DIR=$scratch/run \
    XDG_CONFIG_HOME=$scratch/home/.config XDG_DATA_HOME=$scratch/home/.local/share \
    XDG_CACHE_HOME=$scratch/home/.cache \
    dbus-run-session -- "$0" "$@" || status=$?
  exit "$status"
fi

scratch=$PYTAGORAS_SCREEN_READER_SCRATCH
started=()
stop_all() {
  local status=$?
  # Orca answers a polite stop only between events: it gets two seconds.
  kill -TERM "${started[@]}" 2>/dev/null || true
  for _ in $(seq 1 20); do
    kill -0 "${started[@]}" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "${started[@]}" 2>/dev/null || true
  { wait; } 2>/dev/null || true
  if [ "$status" -ne 0 ] && [ -f "$scratch/orca-debug.out" ]; then
    echo "== what Orca said" >&2
    grep -a 'SPEECH OUTPUT' "$scratch/orca-debug.out" >&2 || true
    echo "== Orca's own output" >&2
    tail -n 20 "$scratch/orca.log" >&2 || true
  fi
  exit "$status"
}
trap stop_all EXIT

# wait_for SECONDS WHAT COMMAND...: retries COMMAND every tenth of a second.
wait_for() {
  local seconds=$1 what=$2
  shift 2
  for _ in $(seq 1 $((seconds * 10))); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "with-screen-reader: $what did not come up in ${seconds}s" >&2
  return 1
}

/usr/libexec/at-spi-bus-launcher --launch-immediately >"$scratch/at-spi.log" 2>&1 &
started+=($!)
wait_for 30 "the accessibility bus" \
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress

# Without a sound card speech-dispatcher would wait for one: libao's null
# driver takes the sound instead.
echo "default_driver=null" >"$HOME/.libao"
mkdir -p "$scratch/speechd"
ln -s /etc/speech-dispatcher/modules "$scratch/speechd/modules"
cat >"$scratch/speechd/speechd.conf" <<EOF
AudioOutputMethod "libao"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
LogLevel 3
LogDir "$scratch"
EOF
export SPEECHD_ADDRESS="unix_socket:$scratch/speechd.sock"
speech-dispatcher --run-single --timeout 0 --config-dir "$scratch/speechd" \
  --socket-path "$scratch/speechd.sock" --pid-file "$scratch/speechd.pid" >"$scratch/speechd.log" 2>&1 &
started+=($!)
wait_for 30 "speech-dispatcher" test -S "$scratch/speechd.sock"

# Orca writes its debug file through a buffer: line buffering makes each line
# readable as soon as it is said.
mkdir -p "$scratch/orca"
cat >"$scratch/orca/orca-customizations.py" <<'EOF'
import orca.debug
if orca.debug.debugFile:
    orca.debug.debugFile.reconfigure(line_buffering=True)
EOF
export PYTAGORAS_SPEECH_LOG=$scratch/orca-debug.out
LC_ALL=sk_SK.UTF-8 orca --user-prefs "$scratch/orca" --debug-file "$PYTAGORAS_SPEECH_LOG" >"$scratch/orca.log" 2>&1 &
started+=($!)
# Orca is listening once it has said that it is on.
wait_for 30 "Orca" grep -aq 'SPEECH OUTPUT' "$PYTAGORAS_SPEECH_LOG"

"$@"
