#!/usr/bin/env bash
# Shared by run.sh and test.sh: installs missing Debian packages and configures a build.
# Usage: source tools/setup.sh; zq3_install_packages PKG...; zq3_configure BUILD_DIR [cmake args]

ZQ3_BUILD_PACKAGES=(build-essential cmake ninja-build pkg-config ccache
    juce-modules-source libcurl4-openssl-dev libflac-dev libvorbis-dev libogg-dev
    libfreetype-dev libfontconfig1-dev libasound2-dev libx11-dev libxrandr-dev libxinerama-dev
    libxcursor-dev libxcomposite-dev libgl-dev fonts-roboto fonts-roboto-unhinted)
# What the tests build with and launch (tools/check-test-packages.sh holds this list to what
# the tests run): the window tests take screenshots with ImageMagick's import, the format check
# lists the sources through git, the install test validates the menu entry and the metainfo.
# The web tests serve their replies from a loopback server built on cpp-httplib.
ZQ3_TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev libfftw3-dev libcpp-httplib-dev
    xvfb xauth xdotool imagemagick-6.q16 clang-format git python3 desktop-file-utils appstream)
# Only for redrawing the skin art (tools/make_skin_art.sh); the drawn PNGs are committed.
ZQ3_ART_PACKAGES=(imagemagick fonts-dejavu-core)

zq3_install_packages() {
    local missing=()
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local apt=(apt-get)
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            apt=(sudo apt-get)
        else
            echo "Please install the missing packages first:"
            echo "  apt-get install -y ${missing[*]}"
            return 1
        fi
    fi
    export DEBIAN_FRONTEND=noninteractive
    "${apt[@]}" update -qq || return 1
    "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}" || return 1
}

zq3_jobs() {
    nproc 2>/dev/null || echo 2
}

zq3_configure() {
    local dir=$1
    shift
    local gen=()
    command -v ninja >/dev/null 2>&1 && gen=(-G Ninja)
    if [ -f "$dir/CMakeCache.txt" ]; then
        cmake -S . -B "$dir" "$@" >/dev/null
    else
        cmake -S . -B "$dir" "${gen[@]}" "$@"
    fi
}
