#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the web page and prints its figures (bench/web/pagebench.mjs).
set -euo pipefail
cd "$(dirname "$0")/../.."

scripts/build-web-page.sh --with-driver
node bench/web/pagebench.mjs build/web-page/web
