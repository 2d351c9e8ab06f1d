#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package of the last commit twice, one build after the
# other, each from a checkout of its own in a folder of its own, and checks
# that the two packages are the same bytes. Nothing of the build's place or
# time may reach the package: the times in it are the last commit's.
# Sources without git history are copied as a tarball would unpack them, with
# their file times, which then give the time (SourceDateEpoch.cmake).
# Given a build folder whose package test-package.sh has just made from a
# checkout without changes, that package is the first of the two.
#   scripts/test-reproducible.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
commit=$(git rev-parse HEAD 2>/dev/null || echo "the sources")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
build_package() {
  local folder=$1
  if [ "$commit" = "the sources" ]; then
    mkdir -p "$folder/source"
    tar --create --exclude=./build --exclude=./.git . | tar --extract --directory "$folder/source"
  else
    git clone --quiet --no-checkout "$PWD" "$folder/source"
    git -C "$folder/source" checkout --quiet --detach "$commit"
  fi
  cmake -S "$folder/source" --preset package -B "$folder/build" >/dev/null
  cmake --build "$folder/build" -j"$jobs" >/dev/null
  (cd "$folder/build" && cpack -G DEB -B package >/dev/null)
  ls "$folder"/build/package/pytagoras_*.deb
}

reference=${1:-}
if [ -n "$reference" ] && [ "$commit" != "the sources" ] && [ -z "$(git status --porcelain)" ] &&
   ls "$reference"/package/pytagoras_*.deb >/dev/null 2>&1; then
  first=$(ls "$reference"/package/pytagoras_*.deb)
  echo "first build: $first, of the checkout in $PWD"
else
  first=$(build_package "$scratch/first")
fi
second=$(build_package "$scratch/second/in/another/place")
if cmp "$first" "$second"; then
  echo "reproducible: two builds of $commit give the same package ($(sha256sum <"$first" | cut -c1-16)...)"
  exit 0
fi

echo "the two builds of $commit differ" >&2
for name in first second; do
  package=${!name}
  dpkg-deb --raw-extract "$package" "$scratch/$name.files"
  dpkg-deb --verbose --contents "$package" >"$scratch/$name.listing"
done
diff "$scratch/first.listing" "$scratch/second.listing" >&2 || true
diff -r --brief "$scratch/first.files" "$scratch/second.files" >&2 || true
exit 1
