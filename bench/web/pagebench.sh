#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the web page and prints its figures beside the floor's
# (bench/web/pagebench.mjs). Lighthouse, which only this bench runs, is
# installed into bench/web/node_modules as locked in bench/web/package-lock.json
# (npm install: one of its packages asks for the latest of another, which npm ci
# refuses to take from the lock);
# without npm's registry the bench runs without its score.
set -euo pipefail
cd "$(dirname "$0")/../.."

scripts/build-web-page.sh --with-driver
(cd bench/web && npm install --no-save --prefer-offline --no-audit --no-fund --loglevel=error) ||
  echo "Lighthouse could not be installed from npm: the bench runs without its score" >&2
echo "load: $(uptime)"
node bench/web/pagebench.mjs build/web-page/web
echo "load: $(uptime)"
