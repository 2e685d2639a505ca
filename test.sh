#!/usr/bin/env bash
# Builds everything and runs every test: ./test.sh
# ZQ3_SANITIZE=address|undefined|thread builds and tests in a separate folder.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh

zq3_install_packages "${ZQ3_BUILD_PACKAGES[@]}" "${ZQ3_TEST_PACKAGES[@]}"

sanitize=${ZQ3_SANITIZE:-}
dir=build
type=Release
if [ -n "$sanitize" ]; then
    dir=build-$sanitize
    type=RelWithDebInfo
fi
zq3_configure "$dir" -DCMAKE_BUILD_TYPE=$type -DZQ3_SANITIZE="$sanitize"
cmake --build "$dir" -j "$(zq3_jobs)"

case "$sanitize" in
    address) export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:suppressions=$PWD/tools/asan.supp} \
                    LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tools/lsan.supp:print_suppressions=0} ;;
    thread) export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tools/tsan.supp} ;;
    undefined) export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} ;;
esac

status=0
tools/check-format.sh || status=1
tools/check-layers.sh || status=1
tools/check-test-packages.sh || status=1
# Window tests, journeys and the installed program's start need a display: they run several
# at once, each on an Xvfb server of its own (ZQ3_DISPLAY_SERVERS of them, by default one per
# core and at least two); the rest run directly.
display_labels='window|journeys|install'
# The rest must not reach any X server: the toolkit takes an unset DISPLAY as :0, which may be the
# caller's desktop or another run's server that goes away mid-test. No server has a negative number.
(cd "$dir" && DISPLAY=:-1 ctest -LE "$display_labels" -j "$(zq3_jobs)" --output-on-failure) || status=1
if [ -n "$(cd "$dir" && ctest -N -L "$display_labels" | grep 'Test #' || true)" ]; then
    servers=${ZQ3_DISPLAY_SERVERS:-$(zq3_jobs)}
    [ "$servers" -ge 2 ] 2>/dev/null || servers=2
    tests/support/run-on-displays.sh "$dir" "$servers" -L "$display_labels" --output-on-failure || status=1
fi
exit $status
