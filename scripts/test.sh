#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds everything with warnings as errors and runs
# every test; the window tests run on a private X server with a window manager.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-debian.sh

build_dir=build/release
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DPYTAGORAS_WERROR=ON
cmake --build "$build_dir" -j"$(nproc)"
scripts/with-x-server.sh ctest --test-dir "$build_dir" --output-on-failure --timeout 300
