#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command with a sound device of its own: a private PulseAudio
# server with one null sink (nothing is heard), ended afterwards. Without
# PulseAudio installed the command runs as it is, with no device.
# Usage: with-sound.sh COMMAND [ARGS]
set -u
if ! command -v pulseaudio >/dev/null 2>&1; then
    exec "$@"
fi
dir=$(mktemp -d "${TMPDIR:-/tmp}/vt-sound.XXXXXX") || exec "$@"
chmod 700 "$dir"
XDG_RUNTIME_DIR="$dir" HOME="$dir" pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=yes \
    --load="module-native-protocol-unix" --load="module-null-sink sink_name=silent" \
    --log-target=stderr --log-level=error 2>"$dir/log" &
server=$!
# Ready when its socket is there (at most five seconds).
i=0
while [ ! -S "$dir/pulse/native" ] && [ $i -lt 50 ]; do
    sleep 0.1
    i=$((i + 1))
done
PULSE_SERVER="unix:$dir/pulse/native" "$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
rm -rf "$dir"
exit $status
