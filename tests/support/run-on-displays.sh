#!/usr/bin/env bash
# Runs ctest with every display test on an X server of its own, several at once:
#   tests/support/run-on-displays.sh BUILD_DIR SERVERS [ctest arguments...]
# Starts SERVERS Xvfb servers and hands them to ctest as resources: each window test, journey
# and install test asks for one "display" (tests/CMakeLists.txt), and the runner's entry points
# DISPLAY at the one it was given (support/TestMain.cpp). Up to SERVERS tests run at once, none
# sharing a server, so the pointer, the keyboard focus and the key autorepeat stay a test's own.
# Tests that must be alone say so themselves (RUN_SERIAL, RESOURCE_LOCK).
set -euo pipefail

dir=$1
servers=$2
shift 2
[ "$servers" -ge 1 ] 2>/dev/null || { echo "run-on-displays: SERVERS must be a number of at least 1" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/zq3-displays-XXXXXX")
pids=()
stop_servers() {
    local p
    for p in "${pids[@]}"; do
        kill "$p" 2>/dev/null || true
    done
    for p in "${pids[@]}"; do
        wait "$p" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap stop_servers EXIT

# Xvfb picks a free display number itself (-displayfd) and writes it once it takes connections:
# no race with servers started beside it by other runs.
for i in $(seq 0 $((servers - 1))); do
    Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$work/display.$i" 2>"$work/server.$i.log" &
    pids+=($!)
done
entries=()
for i in $(seq 0 $((servers - 1))); do
    deadline=$((SECONDS + 30))
    until grep -q '^[0-9][0-9]*$' "$work/display.$i" 2>/dev/null; do
        if [ $SECONDS -ge $deadline ] || ! kill -0 "${pids[$i]}" 2>/dev/null; then
            echo "run-on-displays: Xvfb did not start:" >&2
            cat "$work/server.$i.log" >&2
            exit 1
        fi
        sleep 0.1
    done
    entries+=("{\"id\":\"x$(cat "$work/display.$i")\",\"slots\":1}")
done
resources="$work/displays.json"
(
    IFS=,
    echo "{\"version\":{\"major\":1,\"minor\":0},\"local\":[{\"display\":[${entries[*]}]}]}"
) >"$resources"

# A test that asked for no display reaches no X server (an unset DISPLAY means :0 to the toolkit,
# which may be the caller's desktop; no server has a negative number).
export DISPLAY=:-1
status=0
(cd "$dir" && ctest --resource-spec-file "$resources" -j "$servers" "$@") || status=$?
exit $status
