#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the calculator's web page with emscripten into build/web-page/web
# (warnings as errors), and installs the page tests' driver (puppeteer-core,
# as locked in tests/web/package-lock.json) from npm's cache when it holds it.
# scripts/setup-debian.sh installs emscripten, node, npm and Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=build/web-page
emcmake cmake --preset web-page >/dev/null
cmake --build "$build_dir" -j"$(nproc)" --target pytagoras_web_page
if [ "${1:-}" = --with-driver ]; then
  (cd tests/web && npm ci --prefer-offline --no-audit --no-fund --loglevel=error)
fi
