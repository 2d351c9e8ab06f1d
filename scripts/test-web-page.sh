#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The calculator's web page, built with emscripten and driven in headless
# Chromium (Debian's, through puppeteer-core): solving in Slovak and English,
# the error box, keys and focus, the layout, a phone's width, the manifest's
# installability and the page without a network; zoom, text spacing, the
# reading order, axe-core's checks and the user's colours. Screenshots of the page go
# to build/web-page/shots.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-debian.sh
scripts/build-web-page.sh --with-driver
echo "node $(node --version), $(/usr/bin/chromium --version 2>/dev/null || echo 'no chromium')"
PYTAGORAS_WEB_PAGE_DIR=build/web-page/web PYTAGORAS_WEB_SHOTS=build/web-page/shots \
  node --test tests/web/page.test.mjs tests/web/pagelayout.test.mjs
