#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The web page heard with the Orca screen reader: Firefox ESR and Chromium in
# windows of their own on a private X server, driven with keys, while Orca
# listens (tests/support/with-screen-reader.sh); the checks are made on what
# Orca says (tests/web/screenreader.mjs). Needs the page built
# (scripts/build-web-page.sh --with-driver).
#   scripts/test-screen-reader-web.sh [BROWSER...]   (default: firefox chromium)
set -euo pipefail
cd "$(dirname "$0")/.."

browsers="${*:-firefox chromium}"
PYTAGORAS_SCREEN_READER_BROWSERS=$browsers PYTAGORAS_WEB_PAGE_DIR=build/web-page/web \
  scripts/with-x-server.sh tests/support/with-screen-reader.sh node --test tests/web/screenreader.mjs
