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

# The panel pictures for review: every picture on one sheet, and the assembled panel.
mkdir -p "$build/artefacts"
cp "$build/src/resources/panel_pictures_contact_sheet.png" "$build/src/resources/panel_preview.png" "$build/artefacts/"

# The readers of untrusted input (host state chunks, preset files, WAV files)
# are fuzzed for a bounded time (FUZZ_SECONDS, default 60) under AddressSanitizer and
# UndefinedBehaviorSanitizer, in a clang build of their own (see tests/fuzz/).
# SKIP_FUZZ=1 leaves this out.
if [ "${SKIP_FUZZ:-0}" != 1 ]; then
    fuzz_build="${FUZZ_BUILD_DIR:-$here/build-fuzz}"
    export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/tornavel-lurio-ccache}"
    export CCACHE_BASEDIR="$here"
    # -O1 with line tables: the usual fuzzing build, much cheaper to compile than -O2 -g.
    CC=clang CXX=clang++ cmake -S "$here" -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
        -DLURIO_SANITIZE=ON -DLURIO_FUZZ=ON -DLURIO_BUILD_BENCH=OFF -DLURIO_FUZZ_SECONDS="${FUZZ_SECONDS:-60}"
    cmake --build "$fuzz_build" --target lurio_fuzzers -j "${JOBS:-$(nproc)}"
    cd "$fuzz_build"
    ctest -L fuzz --output-on-failure -j 8
fi
