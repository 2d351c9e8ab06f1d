#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the test command (scripts/test.sh) on a fresh Debian 12 made with
# debootstrap, to show that it installs everything it needs by itself. The
# root is made anew in build/clean-root from the package mirror this machine's
# apt uses, with the same suites (updates, security) and components, and
# brought up to date as a freshly installed machine is. A clone of the
# checkout's last commit is tested there, so changes not yet committed are not
# part of the run. The test command runs as root in a chroot with /proc, /sys
# and /dev mounted and a clean environment; PYTAGORAS_* variables and any
# arguments are passed on to it. Needs root and the package registries.
#   scripts/test-clean-root.sh [--keep] [--variant=minbase] [--command=CMD] [-- TEST_ARGS...]
#   PYTAGORAS_QUICK=1 scripts/test-clean-root.sh
#   scripts/test-clean-root.sh --command="scripts/test-web-page.sh chromium"
# --command runs another of the project's commands there instead of the test
# command, to look at one stage on a fresh machine.
# --keep leaves the root in place afterwards (it is unmounted either way);
# --variant is debootstrap's: the default installs Debian's required and
# important packages, as a minimal installation has; minbase is less, as in a
# container.
set -euo pipefail
cd "$(dirname "$0")/.."

keep=false
variant=
command_in_root=scripts/test.sh
while [ $# -gt 0 ]; do
  case $1 in
    --keep) keep=true ;;
    --variant=*) variant=${1#--variant=} ;;
    --command=*) command_in_root=${1#--command=} ;;
    --) shift; break ;;
    *) break ;;
  esac
  shift
done
test_args=("$@")

[ "$(id -u)" -eq 0 ] || { echo "debootstrap, mount and chroot need root" >&2; exit 2; }
suite=bookworm
repo=$PWD
commit=$(git rev-parse HEAD)
mkdir -p build
root=$(realpath build)/clean-root
clone=/root/pytagoras

say() { echo "== clean root: $*"; }
minutes() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }

mounts_in_root() {
  # Mount points are the fifth field, with spaces written as \040.
  awk '{ print $5 }' /proc/self/mountinfo | while read -r point; do
    point=$(printf '%b' "$point")
    case $point in "$root" | "$root"/*) echo "$point" ;; esac
  done
}

# Whatever the tests left running in the root (a D-Bus daemon, wineserver)
# holds its mounts busy.
stop_processes_in_root() {
  local pids pid_dir signal
  for signal in TERM KILL; do
    pids=()
    for pid_dir in /proc/[0-9]*; do
      [ "$(readlink "$pid_dir/root" 2>/dev/null)" = "$root" ] && pids+=("${pid_dir#/proc/}")
    done
    [ ${#pids[@]} -gt 0 ] || return 0
    echo "stopping (SIG$signal) what still runs in the root: ${pids[*]}" >&2
    kill -s "$signal" "${pids[@]}" 2>/dev/null || true
    for _ in $(seq 1 50); do
      any_alive "${pids[@]}" || break
      sleep 0.1
    done
  done
}
any_alive() {
  local pid
  for pid in "$@"; do
    [ -e "/proc/$pid" ] && return 0
  done
  return 1
}

unmount_root() {
  stop_processes_in_root
  # Deepest first: /dev/pts before /dev.
  mounts_in_root | sort -r | while read -r point; do
    umount "$point" || umount --lazy "$point" || true
  done
}

remove_root() {
  [ -e "$root" ] || return 0
  unmount_root
  if [ -n "$(mounts_in_root)" ]; then
    echo "not removing $root: still mounted there:" >&2
    mounts_in_root >&2
    return 1
  fi
  rm -rf --one-file-system "$root"
}

# shellcheck disable=SC2317 # called by the trap
finish() {
  local status=$?
  trap - EXIT INT TERM
  if $keep; then
    unmount_root
    [ -z "$(mounts_in_root)" ] || { echo "still mounted in $root:" >&2; mounts_in_root >&2; }
    echo "the root stays in $root"
  else
    say "removing the root"
    remove_root || true
  fi
  exit "$status"
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Waited for in the background: a signal to this script then ends the run at
# once (the trap stops what runs in the root), not after the test command.
in_root() {
  chroot "$root" env -i HOME=/root USER=root LOGNAME=root SHELL=/bin/bash \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    LANG=C.UTF-8 TERM="${TERM:-dumb}" "${pass_on[@]}" "$@" &
  wait $!
}
pass_on=()
while IFS='=' read -r name _; do
  pass_on+=("$name=${!name}")
done < <(env | grep -E '^(PYTAGORAS_[A-Za-z0-9_]*|NODE_EXTRA_CA_CERTS|SSL_CERT_FILE|SSL_CERT_DIR)=' || true)

started=$SECONDS

if ! command -v debootstrap >/dev/null; then
  # The package manager may be busy with another installation.
  while pgrep -x apt-get >/dev/null || pgrep -x dpkg >/dev/null; do sleep 10; done
  apt-get install -y -qq --no-install-recommends debootstrap ||
    { apt-get update -qq && apt-get install -y -qq --no-install-recommends debootstrap; }
fi

# The suites and components this machine's apt reads, whichever file format
# names them: "URI SUITE COMPONENT" per line.
# shellcheck disable=SC2016 # apt's own placeholders
sources=$(apt-get indextargets --format '$(TARGET_OF) $(REPO_URI) $(RELEASE) $(COMPONENT)' |
  awk -v suite="$suite" '$1 == "deb" && ($3 == suite || index($3, suite "-") == 1) { print $2, $3, $4 }' |
  sort -u)
mirror=$(awk -v suite="$suite" '$2 == suite { print $1; exit }' <<<"$sources")
[ -n "$mirror" ] || { echo "apt reads no $suite suite on this machine" >&2; exit 1; }
components=$(awk -v suite="$suite" '$2 == suite { print $3 }' <<<"$sources" | paste -sd,)

if [ -e "$root" ]; then
  say "removing the last run's root"
  remove_root
fi
say "debootstrap $suite ($components) from $mirror"
debootstrap ${variant:+--variant="$variant"} --components="$components" \
  --keyring=/usr/share/keyrings/debian-archive-keyring.gpg "$suite" "$root" "$mirror" >"$root.debootstrap.log" 2>&1 ||
  { tail -n 30 "$root.debootstrap.log" >&2; exit 1; }

# What the installer leaves on a real machine: the same sources as here, a
# host name that resolves, a machine id (made at the first boot).
awk '{ uri = $1; suite = $2; $1 = $2 = ""; sub(/^ +/, "");
       components[uri " " suite] = components[uri " " suite] " " $0 }
     END { for (key in components) print "deb " key components[key] }' <<<"$sources" |
  sort >"$root/etc/apt/sources.list"
rm -f "$root"/etc/apt/sources.list.d/*
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
# What this machine adds to Debian for its network: the certificate
# authorities its connections are signed by, and npm's settings (node reads
# the authorities only through them). A fresh machine here has them too.
if compgen -G '/usr/local/share/ca-certificates/*' >/dev/null; then
  mkdir -p "$root/usr/local/share/ca-certificates"
  cp -L /usr/local/share/ca-certificates/* "$root/usr/local/share/ca-certificates/"
fi
[ -f "$HOME/.npmrc" ] && cp -L "$HOME/.npmrc" "$root/root/.npmrc"
[ -s "$root/etc/hosts" ] || printf '127.0.0.1\tlocalhost\n::1\t\tlocalhost ip6-localhost ip6-loopback\n' >"$root/etc/hosts"
if [ ! -s "$root/etc/machine-id" ] || grep -qx uninitialized "$root/etc/machine-id"; then
  tr -d - </proc/sys/kernel/random/uuid >"$root/etc/machine-id"
fi
# No init runs in a chroot: services that packages would start are left alone
# (the tests start their own D-Bus sessions and X servers).
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"

mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys"
mount --make-rslave "$root/sys"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
mount -t tmpfs -o mode=1777,nosuid,nodev shm "$root/dev/shm"

say "bringing the root up to date"
in_root apt-get update -qq
in_root env DEBIAN_FRONTEND=noninteractive apt-get full-upgrade -y -qq >/dev/null
if compgen -G "$root/usr/local/share/ca-certificates/*" >/dev/null; then
  in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends ca-certificates >/dev/null
  in_root update-ca-certificates >/dev/null
fi

# The clone carries the last commit only, never the checkout's uncommitted
# changes.
git clone --quiet --no-hardlinks --no-checkout "$repo" "$root$clone"
git -C "$root$clone" checkout --quiet --detach "$commit"
made=$((SECONDS - started))
say "made in $(minutes "$made"); testing commit $(git rev-parse --short "$commit") in $clone with ${pass_on[*]:-no PYTAGORAS_ variables}"

test_started=$SECONDS
status=0
# shellcheck disable=SC2016 # expanded by the inner shell, from its arguments
in_root bash -c 'cd "$1" && command=$2 && shift 2 && $command "$@"' test-clean-root "$clone" "$command_in_root" \
  "${test_args[@]}" || status=$?
test_took=$((SECONDS - test_started))

say "test command took $(minutes "$test_took") (installs included), $(minutes $((SECONDS - started))) with the root"
if [ "$status" -eq 0 ]; then
  say "passed"
else
  say "failed (exit $status)"
fi
exit "$status"
