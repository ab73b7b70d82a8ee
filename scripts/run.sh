#!/usr/bin/env bash
# Installs what is missing, builds, installs the program, the plug-in, the factory
# presets and the user manual (as root: into /usr/local and /opt), and starts the
# standalone program.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$here/build}"
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh"

prefix="${INSTALL_PREFIX:-/usr/local}"
if [ "$(id -u)" = 0 ]; then
    cmake --install "$build" --prefix "$prefix"
    app="$prefix/bin/TornavelLurio"
else
    echo "Not root: nothing installed (the factory presets and the manual stay in $build)." >&2
    app="$(find "$build" -type f -name TornavelLurio -path '*Standalone*' | head -n 1)"
fi

if [ -z "${DISPLAY:-}" ]; then
    echo "No display: starting the program under Xvfb." >&2
    exec xvfb-run -a "$app"
fi
exec "$app"
