#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package of the last commit twice, one build after the
# other, each from a checkout of its own in a folder of its own, and checks
# that the two packages are the same bytes. Nothing of the build's place or
# time may reach the package: the times in it are the last commit's.
# Sources without git history are copied as a tarball would unpack them, with
# their file times, which then give the time (SourceDateEpoch.cmake).
#   scripts/test-reproducible.sh
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
commit=$(git rev-parse HEAD 2>/dev/null || echo "the sources")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The time comes from the commit, as in any build that is not told one.
unset SOURCE_DATE_EPOCH

build_package() {
  local folder=$1
  if [ "$commit" = "the sources" ]; then
    mkdir -p "$folder/source"
    tar --create --exclude=./build --exclude=./.git . | tar --extract --directory "$folder/source"
  else
    git clone --quiet --no-checkout "$PWD" "$folder/source"
    git -C "$folder/source" checkout --quiet --detach "$commit"
  fi
  cmake -S "$folder/source" -B "$folder/build" -DCMAKE_BUILD_TYPE=Release -DPYTAGORAS_WERROR=ON \
    -DBUILD_TESTING=OFF -DPYTAGORAS_BENCH=OFF >/dev/null
  cmake --build "$folder/build" -j"$jobs" >/dev/null
  (cd "$folder/build" && cpack -G DEB -B package >/dev/null)
  ls "$folder"/build/package/pytagoras_*.deb
}

first=$(build_package "$scratch/first")
second=$(build_package "$scratch/second/in/another/place")
if cmp "$first" "$second"; then
  echo "reproducible: two builds of $commit give the same package ($(sha256sum <"$first" | cut -c1-16)...)"
  exit 0
fi

echo "the two builds of $commit differ" >&2
for package in "$first" "$second"; do
  dpkg-deb --raw-extract "$package" "$package.d/files"
  dpkg-deb --verbose --contents "$package" >"$package.d/listing"
done
diff "$first.d/listing" "$second.d/listing" >&2 || true
diff -r --brief "$first.d/files" "$second.d/files" >&2 || true
exit 1
