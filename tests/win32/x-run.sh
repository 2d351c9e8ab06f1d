#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a Linux command for a Windows test under Wine. Wine starts a Linux
# program through drive Z: without a process to wait for, so this writes the
# command's exit status to STATUS_FILE when it ends, for the test to wait on.
#   tests/win32/x-run.sh STATUS_FILE COMMAND [ARGUMENTS...]
set -uo pipefail
status_file=$1
shift
"$@"
echo $? >"$status_file.part"
mv "$status_file.part" "$status_file"
