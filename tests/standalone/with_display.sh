#!/usr/bin/env bash
# Runs a command on a private X display of its own (Xvfb), which it stops afterwards.
#
#   with_display.sh <command> [arguments...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/test_display.sh"

work="$(mktemp -d)"
cleanup()
{
    stop_display
    rm -rf "$work"
}
trap cleanup EXIT

start_display "$work"
status=0
"$@" || status=$?
exit "$status"
