#!/usr/bin/env bash
# Configures and builds everything (plug-in, standalone program, tests, benchmarks)
# into build/ (or $BUILD_DIR).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$here/build}"
jobs="${JOBS:-$(nproc)}"

# One compiler cache per machine, shared by every checkout (paths are taken
# relative to the checkout), so a fresh clone rebuilds quickly.
export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/tornavel-lurio-ccache}"
export CCACHE_BASEDIR="$here"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
cmake --build "$build" -j "$jobs"
