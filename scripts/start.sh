#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds the calculator and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-debian.sh
cmake --preset start
cmake --build build -j"$(nproc)" --target pytagoras
exec build/app/qt/pytagoras "$@"
