#!/usr/bin/env bash
# Installs what is missing, builds, and starts the standalone program.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh"
app="$(find "${BUILD_DIR:-$here/build}" -type f -name TornavelLurio -path '*Standalone*' | head -n 1)"
if [ -z "${DISPLAY:-}" ]; then
    echo "No display: starting the program under Xvfb." >&2
    exec xvfb-run -a "$app"
fi
exec "$app"
