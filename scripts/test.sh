#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$here/build}"
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh"

# Both deliverables must exist after the build.
test -d "$build/TornavelLurio_artefacts/Release/VST3/TornavelLurio.vst3"
test -x "$build/TornavelLurio_artefacts/Release/Standalone/TornavelLurio"

cd "$build"
ctest --output-on-failure -j "${JOBS:-$(nproc)}" --timeout 600
