#!/usr/bin/env bash
# Builds Vesmar and runs the saver full screen on the current Wayland
# compositor or X display; with no usable display it renders a picture
# headless instead and says where it is.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}"
# A fresh build needs none of the test packages; an existing build keeps its
# options (scripts/test.sh shares it), and only the two programs are built.
if [ -f build/CMakeCache.txt ]; then
  cmake -S . -B build >/dev/null
else
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESMAR_TESTS=OFF -DVESMAR_BENCH=OFF >/dev/null
fi
cmake --build build -j "$(nproc)" --target vesmar vesmar-render >/dev/null

# A Wayland session: the compositor's socket is there (vesmar itself checks
# that it answers, and says so when it does not).
wayland_socket="${WAYLAND_DISPLAY:-}"
if [ -n "$wayland_socket" ] && [ "${wayland_socket#/}" = "$wayland_socket" ]; then
  wayland_socket="${XDG_RUNTIME_DIR:-/nonexistent}/$wayland_socket"
fi
if [ -n "${WAYLAND_DISPLAY:-}" ] && [ -S "$wayland_socket" ]; then
  echo "Running the saver on $WAYLAND_DISPLAY: move the mouse or press a key to end it (S saves the screen)."
  exec build/src/main/vesmar /S
fi

# xdpyinfo (x11-utils) tells whether the display can really be opened.
if [ -n "${DISPLAY:-}" ]; then ensure_packages x11-utils; fi
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  echo "Running the saver on $DISPLAY: move the mouse or press a key to end it (S saves the screen)."
  exec build/src/main/vesmar /S
fi

echo "No usable display (Wayland or X): rendering headless instead."
mkdir -p out
build/src/main/vesmar-render --screen 1024x768 out/vesmar.png
echo "The picture is in $(pwd)/out/vesmar.png"
