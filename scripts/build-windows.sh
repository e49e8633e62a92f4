#!/usr/bin/env bash
# Builds vesmar.scr for 32-bit Windows with mingw-w64, with its tests, into a
# build folder (default build-win32). Installs the Debian packages it needs
# when they are missing (the cross compiler, nasm, wine32 for the tests), and
# cross-builds libjpeg-turbo from Debian's own source package into
# <build>/deps once: a later build finds it there and does not rebuild it.
# VESMAR_JOBS sets the number of compile jobs (default: nproc).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh

build=${1:-build-win32}
jobs=${VESMAR_JOBS:-$(nproc)}
toolchain=$PWD/cmake/toolchains/mingw-w64-i686.cmake
mkdir -p "$build"
build=$(cd "$build" && pwd)
deps=$build/deps

ensure_i386
ensure_packages "${WINDOWS_BUILD_PACKAGES[@]}" "${WINDOWS_TEST_PACKAGES[@]}"

# apt-get source needs deb-src entries; add them beside the binary ones when
# the system has none.
enable_deb_src() {
  apt-cache showsrc libjpeg-turbo 2>/dev/null | grep -q '^Package:' && return 0
  echo "Enabling Debian source packages"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed -E 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      as_root tee /etc/apt/sources.list.d/vesmar-deb-src.sources >/dev/null
  elif [ -f /etc/apt/sources.list ]; then
    grep -E '^deb\s' /etc/apt/sources.list | sed -E 's/^deb\s/deb-src /' |
      as_root tee /etc/apt/sources.list.d/vesmar-deb-src.list >/dev/null
  else
    echo "error: no Debian package sources found to add deb-src entries to" >&2
    return 1
  fi
  as_root apt-get update -qq
}

build_libjpeg() {
  enable_deb_src
  local version
  version=$(apt-cache showsrc libjpeg-turbo | sed -n 's/^Version: //p' | sort -V | tail -1)
  local stamp=$deps/libjpeg-turbo.stamp
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$version" ] && [ -f "$deps/jpeg/lib/libjpeg.a" ]; then
    return 0
  fi
  echo "== libjpeg-turbo $version for Windows =="
  rm -rf "$deps/src" "$deps/jpeg-build" "$deps/jpeg"
  mkdir -p "$deps/src"
  (cd "$deps/src" && apt-get source -qq "libjpeg-turbo=$version" >/dev/null)
  local source
  source=$(find "$deps/src" -maxdepth 1 -mindepth 1 -type d -name 'libjpeg-turbo-*' | head -1)
  cmake -S "$source" -B "$deps/jpeg-build" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$deps/jpeg" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF \
    -DWITH_SIMD=ON -DREQUIRE_SIMD=ON -DCMAKE_ASM_NASM_COMPILER=nasm >/dev/null
  cmake --build "$deps/jpeg-build" -j "$jobs" >/dev/null
  cmake --install "$deps/jpeg-build" >/dev/null
  rm -rf "$deps/src" "$deps/jpeg-build"
  echo "$version" >"$stamp"
}

build_libjpeg
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESMAR_WERROR=ON -DVESMAR_TESTS=ON \
  -DJPEG_INCLUDE_DIR="$deps/jpeg/include" -DJPEG_LIBRARY="$deps/jpeg/lib/libjpeg.a"
cmake --build "$build" -j "$jobs"
