#!/usr/bin/env bash
# Runs every test: installs the Debian packages the build and tests need when
# they are missing; builds vesmar.scr for Windows with its tests and runs
# those under wine; then configures, builds and runs the whole Linux suite
# twice, once as shipped (with the tests that run vesmar.scr under wine on
# Xvfb) and once with AddressSanitizer and UndefinedBehaviorSanitizer; then
# builds the tree with clang, runs each fuzz target a minute on its seeds and
# checks the tree's format and clang-tidy's checks; last builds the Debian
# package, installs it and checks the installed programs.
# VESMAR_JOBS sets how many compile and test jobs run at once (default: the
# number of processors, from nproc).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${CLANG_PACKAGES[@]}"

jobs=${VESMAR_JOBS:-$(nproc)}
run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DVESMAR_WERROR=ON -DVESMAR_TESTS=ON -DVESMAR_BENCH=ON "$@"
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600
}

echo "== Windows build, and its tests under wine =="
bash scripts/build-windows.sh build-win32
ctest --test-dir build-win32 --output-on-failure -j "$jobs" --timeout 600
echo "== build and test =="
run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESMAR_WINDOWS_BUILD="$PWD/build-win32"
echo "== build and test with AddressSanitizer and UndefinedBehaviorSanitizer =="
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DVESMAR_SANITIZE=ON -DVESMAR_BENCH=OFF
echo "== clang: the whole tree, the fuzz targets a minute each on their seeds, the lint =="
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DVESMAR_WERROR=ON -DVESMAR_TESTS=ON \
  -DVESMAR_BENCH=ON -DVESMAR_FUZZ=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
cmake --build build-fuzz -j "$jobs"
bash scripts/fuzz.sh build-fuzz 60
bash scripts/lint.sh build-fuzz
echo "== Debian package: build, lintian, install into this machine and check =="
bash scripts/package.sh --check build-deb
