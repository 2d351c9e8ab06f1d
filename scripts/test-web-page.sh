#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The calculator's web page, built with emscripten and driven in the three
# browser engines Debian ships: Chromium (headless, puppeteer-core over CDP),
# Firefox ESR (headless, puppeteer-core over WebDriver BiDi) and WebKitGTK
# (MiniBrowser through WebKitWebDriver, on a private X server). The page is
# served as a strict host serves it (scripts/serve-web.py): solving in Slovak
# and English, the error box, keys and focus, the layout, a phone's width,
# the manifest's installability, the page without a network, new releases,
# the strict policy and the page opened from disk; zoom, text spacing, the
# reading order, axe-core's checks and the user's colours. Screenshots of the page go
# to build/web-page/shots/ENGINE. Then the page heard with the Orca screen
# reader in Firefox ESR and Chromium (scripts/test-screen-reader-web.sh).
#   scripts/test-web-page.sh [ENGINE...]   (default: chromium firefox webkit)
set -euo pipefail
cd "$(dirname "$0")/.."

engines=("$@")
[ ${#engines[@]} -gt 0 ] || engines=(chromium firefox webkit)

scripts/setup-debian.sh
scripts/build-web-page.sh --with-driver
echo "node $(node --version); $(/usr/bin/chromium --version 2>/dev/null || echo 'no chromium');" \
  "$(/usr/bin/firefox-esr --version 2>/dev/null || echo 'no firefox-esr');" \
  "WebKitGTK $(dpkg-query -W -f='${Version}' libwebkit2gtk-4.1-0 2>/dev/null || echo 'missing')"
for engine in "${engines[@]}"; do
  echo "== the page tests in $engine"
  run=(node --test tests/web/)
  # WebKitGTK's MiniBrowser draws into an X window.
  # A screen larger than the largest window the tests ask for (1280 x 800):
  # a window as wide as the screen is not resized freely.
  [ "$engine" = webkit ] && run=(env XVFB_SCREEN=1920x1200x24 scripts/with-x-server.sh "${run[@]}")
  PYTAGORAS_BROWSER=$engine PYTAGORAS_WEB_PAGE_DIR=build/web-page/web PYTAGORAS_WEB_SHOTS=build/web-page/shots \
    "${run[@]}"
done
# The screen reader's test for the browsers among the engines.
heard=()
for engine in "${engines[@]}"; do
  case $engine in chromium | firefox) heard+=("$engine") ;; esac
done
if [ ${#heard[@]} -gt 0 ]; then
  echo "== the page heard with Orca in ${heard[*]}"
  scripts/test-screen-reader-web.sh "${heard[@]}"
fi
