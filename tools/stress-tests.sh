#!/usr/bin/env bash
# Runs the headless tests over and over in parallel beside a CPU hog, to find tests that
# depend on how fast the machine is. Stops each test at its first failure.
#   tools/stress-tests.sh [BUILD_DIR] [extra ctest arguments, e.g. -L link]
# Environment: ZQ3_STRESS_ROUNDS (20), ZQ3_STRESS_JOBS (2 x cores), ZQ3_STRESS_HOGS (cores),
#              ZQ3_STRESS_MINUTES (60: the whole run is stopped after that long),
#              ZQ3_STRESS_WINDOWS (0; 1 runs the window tests too, under xvfb-run).
# On a machine that others load already: ZQ3_STRESS_HOGS=0 ZQ3_STRESS_JOBS=4 nice tools/stress-tests.sh
set -uo pipefail
cd "$(dirname "$0")/.."

dir=build
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then
    dir=$1
    shift
fi
cores=$(nproc 2>/dev/null || echo 2)
rounds=${ZQ3_STRESS_ROUNDS:-20}
jobs=${ZQ3_STRESS_JOBS:-$((2 * cores))}
hogs=${ZQ3_STRESS_HOGS:-$cores}
minutes=${ZQ3_STRESS_MINUTES:-60}
windows=${ZQ3_STRESS_WINDOWS:-0}

if [ ! -f "$dir/CTestTestfile.cmake" ]; then
    echo "No tests in '$dir': build first (./test.sh, or cmake --build $dir --target zq3_tests)"
    exit 2
fi

hogPids=()
stopHogs() {
    local p
    for p in "${hogPids[@]}"; do
        kill "$p" 2>/dev/null
    done
    wait 2>/dev/null
}
trap stopHogs EXIT
for ((i = 0; i < hogs; ++i)); do
    (while :; do :; done) &
    hogPids+=($!)
done

# Window tests need a display; they run one at a time (RUN_SERIAL) between the others.
runner=()
selection=(-LE window)
if [ "$windows" = 1 ]; then
    runner=(xvfb-run -a -s "-screen 0 1600x1000x24")
    selection=()
fi

echo "Stress: $rounds rounds, -j$jobs, $hogs CPU hogs, at most $minutes minutes ($dir)"
(cd "$dir" && timeout --foreground "${minutes}m" "${runner[@]}" \
    ctest "${selection[@]}" --repeat "until-fail:$rounds" -j "$jobs" --output-on-failure "$@")
status=$?
[ $status -eq 124 ] && echo "Stress: stopped after $minutes minutes"
exit $status
