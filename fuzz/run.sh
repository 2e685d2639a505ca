#!/usr/bin/env bash
# Builds the fuzz targets with clang + libFuzzer and runs each for SECONDS (default 60).
# Usage: fuzz/run.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup.sh

seconds=${1:-60}
shift || true
zq3_install_packages "${ZQ3_BUILD_PACKAGES[@]}" clang-14 libclang-rt-14-dev
CC=clang-14 CXX=clang++-14 zq3_configure build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZQ3_FUZZ=ON \
    -DZQ3_TESTS=OFF -DZQ3_BENCH=OFF
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for f in fuzz/*/fuzz_*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi
cmake --build build-fuzz -j "$(zq3_jobs)" --target "${targets[@]}"

status=0
for t in "${targets[@]}"; do
    work=fuzz/corpus-work/$t
    mkdir -p "$work" "fuzz/corpus/$t"
    echo "== $t for ${seconds}s"
    ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} \
        "./build-fuzz/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
        -artifact_prefix="fuzz/" "$work" "fuzz/corpus/$t" || status=1
done
exit $status
