#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds the calculator's web page and serves it on
# http://127.0.0.1:8080/ (this machine only) until Ctrl+C.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-debian.sh
scripts/build-web-page.sh
echo "The calculator: http://127.0.0.1:8080/"
exec python3 -m http.server 8080 --bind 127.0.0.1 --directory build/web-page/web
