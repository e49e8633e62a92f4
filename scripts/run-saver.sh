#!/usr/bin/env bash
# Builds Vesmar and runs the saver; without a display it renders headless.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESMAR_TESTS=OFF -DVESMAR_BENCH=OFF >/dev/null
cmake --build build -j "$(nproc)" >/dev/null
echo "The saver is not built yet."
