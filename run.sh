#!/usr/bin/env bash
# Builds ZQ3-Edit (Release) and starts it: ./run.sh [--simulate] [args...]
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh

zq3_install_packages "${ZQ3_BUILD_PACKAGES[@]}"
zq3_configure build-release -DCMAKE_BUILD_TYPE=Release -DZQ3_TESTS=OFF -DZQ3_BENCH=OFF
cmake --build build-release --target ZQ3-Edit -j "$(zq3_jobs)"
exec ./build-release/ZQ3-Edit "$@"
