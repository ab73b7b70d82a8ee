#!/usr/bin/env bash
# Installs every Debian package the build and the tests need (run as root).
set -euo pipefail

packages=(
    cmake ninja-build pkg-config g++ ccache
    # applies the project's patches to a copy of JUCE's plug-in wrapper at configure time
    patch
    clang libclang-rt-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    juce-modules-source libfftw3-dev libjack-jackd2-dev
    xvfb xauth libx11-dev
    # the standalone smoke test's window pictures (tests/standalone/window_snapshot.cpp)
    libpng-dev
    jackd2 xdotool
    # a real window manager on the test display: keyboard focus, size hints and the
    # title bar's buttons are only what they are for users with one running
    openbox
    # groff's PDF writer is a Perl program that compresses with Perl's Compress::Zlib,
    # which only the full perl package has (groff merely recommends it)
    groff perl poppler-utils
    fonts-roboto-unhinted
    # writes the WAV files of the reader's tests (plain and extensible formats, LIST chunks)
    sox
    # run by the plug-in validators in ../shared/tools/bin
    libasound2 libfreetype6 zlib1g libflac12 libvorbis0a libvorbisenc2 libvorbisfile3 libogg0
    libpng16-16 libjpeg62-turbo libbrotli1
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
