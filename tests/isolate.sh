#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one test process with settings, data and runtime folders of its own,
# removed afterwards: ctest runs the tests side by side, each in its own
# process, and none may see another's settings, lock files or local
# servers, nor touch the real home. Usage: isolate.sh SCRATCH PROGRAM [ARGS]
set -u
scratch=$1
shift
mkdir -p "$scratch"
base=$(mktemp -d "$scratch/proc.XXXXXX") || exit 70
mkdir -p "$base/config" "$base/data" "$base/runtime"
chmod 700 "$base/runtime"
QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$base/config" XDG_DATA_HOME="$base/data" \
    XDG_RUNTIME_DIR="$base/runtime" "$@"
status=$?
rm -rf "$base"
exit $status
