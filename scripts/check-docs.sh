#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The tree's paperwork, in seconds: every file carries or inherits its licence
# and copyright (reuse lint, settings in .reuse/dep5), no misspelling in the
# docs, comments and texts (codespell, settings in .codespellrc), and every
# relative link and picture in the Markdown files resolves
# (scripts/check-links.py). Checks the files git knows, committed or not,
# never the build folders.
#   scripts/check-docs.sh
# scripts/setup-debian.sh installs reuse and codespell.
set -euo pipefail
cd "$(dirname "$0")/.."

failed=0

if ! report=$(reuse lint 2>&1); then
  echo "$report" >&2
  echo "reuse lint: the licensing above is incomplete" >&2
  failed=1
fi

files=()
while IFS= read -r -d '' file; do
  [ -f "$file" ] && files+=("$file")
done < <(git ls-files -z --cached --others --exclude-standard)
if [ ${#files[@]} = 0 ]; then
  echo "no files: the checks need a git checkout" >&2
  exit 1
fi

if ! codespell -- "${files[@]}"; then
  echo "codespell: misspellings above (accepted words are in .codespellrc)" >&2
  failed=1
fi

markdown=()
for file in "${files[@]}"; do
  case $file in *.md) markdown+=("$file") ;; esac
done
if ! python3 scripts/check-links.py "${markdown[@]}"; then
  echo "links: the targets above do not exist" >&2
  failed=1
fi

[ "$failed" = 0 ] && echo "licences, spelling and links: clean"
exit "$failed"
