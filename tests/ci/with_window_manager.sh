#!/usr/bin/env bash
# Runs a command on a private X display (Xvfb) with Debian's openbox managing it, as
# a user's desktop has one: keyboard focus, size hints and title-bar buttons are then
# what they are for users. Both are started and stopped by their process ids.
#
#   with_window_manager.sh <command> [arguments...]
#
# The command sees LURIO_WINDOW_MANAGER=openbox; the tests wait for openbox to take
# the screen over before they rely on it.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../standalone/test_display.sh"

work="$(mktemp -d)"
wm_pid=""
cleanup()
{
    if [ -n "$wm_pid" ]; then
        kill "$wm_pid" 2> /dev/null || true
        wait "$wm_pid" 2> /dev/null || true
    fi
    stop_display
    rm -rf "$work"
}
trap cleanup EXIT

start_display "$work"
# Its own configuration folders, so no user's openbox settings apply.
mkdir -p "$work/config" "$work/cache"
XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" openbox --sm-disable > "$work/openbox.log" 2>&1 &
wm_pid=$!
export LURIO_WINDOW_MANAGER=openbox

status=0
"$@" || status=$?
if [ "$status" -ne 0 ] && [ -s "$work/openbox.log" ]; then
    echo "--- openbox:" >&2
    tail -n 20 "$work/openbox.log" >&2
fi
exit "$status"
