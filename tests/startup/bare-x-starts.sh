#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts a window program again and again, each time against an X server
# started for that one start (Xvfb, no other client: its last client's
# hang-up resets it), with busy loops beside it, and counts the starts that
# did not end cleanly. A start ends by itself once its window is painted
# (VTPLUS_QUIT_AFTER_START). Long: run by hand, not by ctest.
# Usage: bare-x-starts.sh PROGRAM [STARTS [BUSY_LOOPS]]
#   e.g. nice tests/startup/bare-x-starts.sh build/app/VTPlus 200 2
set -u
program=$1
starts=${2:-200}
loops=${3:-2}
command -v Xvfb >/dev/null 2>&1 || { echo "bare-x-starts: Xvfb is not installed" >&2; exit 77; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/vt-bare-x.XXXXXX") || exit 70
busy=""
i=0
while [ "$i" -lt "$loops" ]; do
    ( while :; do :; done ) &
    busy="$busy $!"
    i=$((i + 1))
done
cleanup() {
    for pid in $busy; do kill "$pid" 2>/dev/null; done
    rm -rf "$scratch"
}
trap cleanup EXIT INT TERM

clean=0 aborted=0 failed=0
n=1
while [ "$n" -le "$starts" ]; do
    base="$scratch/$n"
    mkdir -p "$base/config" "$base/data" "$base/state" "$base/runtime"
    chmod 700 "$base/runtime"
    # The server writes its display number once it listens.
    exec 3>"$base/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$base/xvfb.log" 2>&1 &
    server=$!
    exec 3>&-
    k=0
    while [ ! -s "$base/display" ] && [ "$k" -lt 100 ]; do sleep 0.1; k=$((k + 1)); done
    number=$(head -n1 "$base/display")
    if [ -z "$number" ]; then
        echo "start $n: Xvfb did not come up" >&2
        kill "$server" 2>/dev/null
        exit 70
    fi
    env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=":$number" VTPLUS_QUIT_AFTER_START=1 VTPLUS_NO_FILE_TYPE=1 \
        XDG_CONFIG_HOME="$base/config" XDG_DATA_HOME="$base/data" XDG_STATE_HOME="$base/state" \
        XDG_RUNTIME_DIR="$base/runtime" timeout 120 "$program" >"$base/out.log" 2>&1
    status=$?
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    case $status in
    0) clean=$((clean + 1)) ;;
    134)
        aborted=$((aborted + 1))
        echo "start $n aborted:" >&2
        tail -n 5 "$base/out.log" >&2
        ;;
    *)
        failed=$((failed + 1))
        echo "start $n ended with $status:" >&2
        tail -n 5 "$base/out.log" >&2
        ;;
    esac
    rm -rf "$base"
    n=$((n + 1))
done
echo "starts: $starts, clean: $clean, aborted: $aborted, other failures: $failed"
[ "$aborted" -eq 0 ] && [ "$failed" -eq 0 ]
