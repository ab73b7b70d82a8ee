#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test, in three stages:
#
#   1. the main build (gcc, Release, into build/ or $BUILD_DIR) and all its tests:
#      the quick answer comes first; then the VST3 bundle through pluginval and the
#      SDK's validator when they are beside the project (../shared/tools/bin);
#   2. a clang build under AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer
#      (build-asan/ or $ASAN_BUILD_DIR): every test of the main stage again, then the
#      readers of untrusted input fuzzed for a bounded time (FUZZ_SECONDS, default 60
#      each);
#   3. a clang build under ThreadSanitizer (build-tsan/ or $TSAN_BUILD_DIR): the test
#      files that run threads, the message loop or timers (see tests/CMakeLists.txt),
#      and the standalone host's in-process tests.
#
# SKIP_SANITIZERS=1 leaves out stages 2 and 3, SKIP_FUZZ=1 the fuzzers, SKIP_TSAN=1 stage 3.
#
# Every stage runs its tests on an X display (one Xvfb server, started here and
# stopped by its process id at the end, DISPLAY exported), so tests may open windows.
# (The standalone program's own tests start displays of their own.)
# Tests drop screenshots and other pictures into $LURIO_ARTEFACTS_DIR: build/artefacts/
# for the main stage (with the panel pictures' contact sheet and preview), asan/ and
# tsan/ under it for the sanitizer stages; the script lists what is there at the end.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$here/build}"
jobs="${JOBS:-$(nproc)}"
started=$SECONDS
timings=()

stage_done()
{
    timings+=("$(printf '%-44s %5d s' "$1" $((SECONDS - stage_start)))")
    stage_start=$SECONDS
}

"$here/scripts/install-deps.sh"
stage_start=$SECONDS

# ---------------------------------------------------------------------------------
# Artefacts folder and X display, for every stage.
artefacts="$build/artefacts"
rm -rf "$artefacts"
mkdir -p "$artefacts"
export LURIO_ARTEFACTS_DIR="$artefacts"

# The X display: the standalone tests' own helper starts Xvfb on a free display
# numbered from 100 up (JUCE programs without DISPLAY try :0, so a low number could be
# taken over by programs beside us) and keeps its atoms between clients.
. "$here/tests/standalone/test_display.sh"
display_work="$(mktemp -d)"

finish()
{
    local status=$?
    stop_display
    rm -rf "$display_work"
    echo
    echo "Artefacts in $artefacts:"
    if [ -n "$(find "$artefacts" -type f 2>/dev/null)" ]; then
        (cd "$artefacts" && find . -type f -printf '  %P (%s bytes)\n' | sort)
    else
        echo "  (none)"
    fi
    if [ "${#timings[@]}" -gt 0 ]; then
        echo
        echo "Stages:"
        printf '  %s\n' "${timings[@]}"
    fi
    echo "Total: $((SECONDS - started)) s"
    exit "$status"
}
trap finish EXIT

start_display "$display_work"
echo "X display $DISPLAY (Xvfb, process $display_pid)"

# ---------------------------------------------------------------------------------
# 1. Main build and every test.
"$here/scripts/build.sh"

# Both deliverables must exist after the build.
test -d "$build/TornavelLurio_artefacts/Release/VST3/TornavelLurio.vst3"
test -x "$build/TornavelLurio_artefacts/Release/Standalone/TornavelLurio"

# The panel pictures for review: every picture on one sheet, and the assembled panel.
cp "$build/src/resources/panel_pictures_contact_sheet.png" "$build/src/resources/panel_preview.png" "$artefacts/"
stage_done "main build (gcc)"

(cd "$build" && ctest --output-on-failure -j "$jobs" --timeout 600)
stage_done "main tests"

# The built VST3 bundle through the two third-party validators beside the project
# (../shared/tools/bin, or $VALIDATORS_DIR): the SDK's extended conformance tests and
# pluginval at its highest strictness, its editor tests on our X display.
validators="${VALIDATORS_DIR:-$here/../shared/tools/bin}"
bundle="$build/TornavelLurio_artefacts/Release/VST3/TornavelLurio.vst3"
if [ -x "$validators/vst3-validator" ] && [ -x "$validators/pluginval" ]; then
    "$validators/vst3-validator" -e "$bundle" > "$artefacts/vst3-validator.log" 2>&1 ||
        { tail -40 "$artefacts/vst3-validator.log"; echo "vst3-validator failed"; exit 1; }
    grep 'Result:' "$artefacts/vst3-validator.log"
    "$validators/pluginval" --strictness-level 10 --validate "$bundle" > "$artefacts/pluginval.log" 2>&1 ||
        { grep -n -B5 -A20 'FAILED' "$artefacts/pluginval.log" | head -80; echo "pluginval failed"; exit 1; }
    echo "pluginval: every test group passed at strictness 10"
    stage_done "plug-in validators"
else
    echo "The plug-in validators are not in $validators: skipped (set VALIDATORS_DIR)."
fi

[ "${SKIP_SANITIZERS:-0}" = 1 ] && exit 0

# ---------------------------------------------------------------------------------
# Sanitizer builds: clang, -O1 with line tables (cheap to compile, fast enough to run,
# readable reports). JUCE's modules are compiled once per sanitizer, into the shared-code
# library that the tests, the fuzzers and the VST3 bundle share.
export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/tornavel-lurio-ccache}"
export CCACHE_BASEDIR="$here"

configure_sanitizer_build()
{
    local dir="$1"
    shift
    CC=clang CXX=clang++ cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
        -DLURIO_BUILD_BENCH=OFF "$@"
}

# 2. AddressSanitizer, LeakSanitizer, UndefinedBehaviorSanitizer.
asan_build="${ASAN_BUILD_DIR:-$here/build-asan}"
configure_sanitizer_build "$asan_build" -DLURIO_SANITIZE=ON -DLURIO_FUZZ=ON \
    -DLURIO_FUZZ_SECONDS="${FUZZ_SECONDS:-60}"
cmake --build "$asan_build" -j "$jobs"
stage_done "address/undefined sanitizer build (clang)"

mkdir -p "$artefacts/asan"
(cd "$asan_build" && LURIO_ARTEFACTS_DIR="$artefacts/asan" \
    ctest -LE fuzz --output-on-failure -j "$jobs" --timeout 900)
stage_done "address/undefined sanitizer tests"

# Each fuzzer runs for a fixed time, so running them side by side only shares the
# cores between them.
if [ "${SKIP_FUZZ:-0}" != 1 ]; then
    (cd "$asan_build" && ctest -L fuzz --output-on-failure -j 8)
    stage_done "fuzzers (${FUZZ_SECONDS:-60} s each)"
fi

# 3. ThreadSanitizer.
if [ "${SKIP_TSAN:-0}" != 1 ]; then
    tsan_build="${TSAN_BUILD_DIR:-$here/build-tsan}"
    configure_sanitizer_build "$tsan_build" -DLURIO_SANITIZE_THREAD=ON
    cmake --build "$tsan_build" -j "$jobs"
    stage_done "thread sanitizer build (clang)"

    # The standalone program's smoke tests run here too: the program itself, on a JACK
    # server, with its JACK device's threads under the sanitizer.
    mkdir -p "$artefacts/tsan"
    (cd "$tsan_build" && LURIO_ARTEFACTS_DIR="$artefacts/tsan" \
        ctest --output-on-failure -j "$jobs" --timeout 900)
    stage_done "thread sanitizer tests"
fi
