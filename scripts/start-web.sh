#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds the calculator's web page and serves it on
# http://127.0.0.1:8080/ (this machine only) until Ctrl+C, with the strict
# Content-Security-Policy a careful host sends (scripts/serve-web.py).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-debian.sh
scripts/build-web-page.sh
echo "The calculator: http://127.0.0.1:8080/"
exec python3 scripts/serve-web.py build/web-page/web --port 8080
