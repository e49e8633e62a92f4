#!/usr/bin/env bash
# Builds vesmar.scr for 32-bit Windows with mingw-w64, with its tests, into a
# build folder (default build-win32). Installs the Debian packages it needs
# when they are missing (the cross compiler, nasm, zlib for Windows, wine32 for
# the tests), and cross-builds libjpeg-turbo, libpng and libdeflate from
# Debian's own source packages into <build>/deps once: a later build finds
# them there and does not rebuild them.
# Further arguments go to CMake's configure step after the script's own
# (scripts/release.sh: -DCMAKE_BUILD_TYPE=Release -DVESMAR_TESTS=OFF).
# VESMAR_JOBS sets the number of compile jobs (default: nproc).
#
#   bash scripts/build-windows.sh [BUILD-FOLDER [CMAKE-OPTION...]]
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh

build=${1:-build-win32}
[ $# -eq 0 ] || shift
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

# Unpacks the newest version of a Debian source package whose source can be
# fetched (a security update's source may be listed before the mirror serves
# it) into $deps/src; sets fetched_version and fetched_source (its folder).
fetch_source() {
  local package=$1 v
  fetched_version="" fetched_source=""
  for v in $(apt-cache showsrc "$package" | sed -n 's/^Version: //p' | sort -rV); do
    rm -rf "$deps/src"
    mkdir -p "$deps/src"
    if (cd "$deps/src" && apt-get source -qq "$package=$v" >/dev/null 2>&1); then
      fetched_version=$v
      fetched_source=$(find "$deps/src" -maxdepth 1 -mindepth 1 -type d | head -1)
      return 0
    fi
  done
  rm -rf "$deps/src"
  echo "error: no source of $package could be fetched" >&2
  return 1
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
  rm -rf "$deps/jpeg-build" "$deps/jpeg"
  fetch_source libjpeg-turbo
  local source=$fetched_source
  version=$fetched_version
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

# zlib for Windows comes from Debian's libz-mingw-w64-dev; its static archive,
# not the DLL's import library, so that the programs need no DLL beside them.
zlib=/usr/i686-w64-mingw32/lib/libz.a

build_libpng() {
  enable_deb_src
  local stamp=$deps/libpng.stamp
  if [ -f "$stamp" ] && [ -f "$deps/png/lib/libpng16.a" ]; then
    return 0
  fi
  rm -rf "$deps/png-build" "$deps/png"
  fetch_source libpng1.6
  local version=$fetched_version source=$fetched_source
  echo "== libpng $version for Windows =="
  cmake -S "$source" -B "$deps/png-build" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$deps/png" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_INCLUDE_DIR=/usr/i686-w64-mingw32/include -DZLIB_LIBRARY="$zlib" >/dev/null
  cmake --build "$deps/png-build" -j "$jobs" >/dev/null
  cmake --install "$deps/png-build" >/dev/null
  rm -rf "$deps/src" "$deps/png-build"
  echo "$version" >"$stamp"
}

# libdeflate compresses the PNGs the tests write; its Makefile knows
# mingw-w64 and names the static archive libdeflatestatic.lib there.
build_libdeflate() {
  enable_deb_src
  local stamp=$deps/libdeflate.stamp
  if [ -f "$stamp" ] && [ -f "$deps/deflate/lib/libdeflate.a" ]; then
    return 0
  fi
  rm -rf "$deps/deflate"
  fetch_source libdeflate
  echo "== libdeflate $fetched_version for Windows =="
  make -C "$fetched_source" -j "$jobs" CC=i686-w64-mingw32-gcc AR=i686-w64-mingw32-ar \
    CFLAGS=-O2 libdeflatestatic.lib >/dev/null
  mkdir -p "$deps/deflate/include" "$deps/deflate/lib"
  cp "$fetched_source/libdeflate.h" "$deps/deflate/include/"
  cp "$fetched_source/libdeflatestatic.lib" "$deps/deflate/lib/libdeflate.a"
  rm -rf "$deps/src"
  echo "$fetched_version" >"$stamp"
}

build_libjpeg
build_libpng
build_libdeflate
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESMAR_WERROR=ON -DVESMAR_TESTS=ON \
  -DJPEG_INCLUDE_DIR="$deps/jpeg/include" -DJPEG_LIBRARY="$deps/jpeg/lib/libjpeg.a" \
  -DPNG_PNG_INCLUDE_DIR="$deps/png/include" -DPNG_LIBRARY="$deps/png/lib/libpng16.a" \
  -DZLIB_INCLUDE_DIR=/usr/i686-w64-mingw32/include -DZLIB_LIBRARY="$zlib" \
  -DLIBDEFLATE_INCLUDE_DIR="$deps/deflate/include" -DLIBDEFLATE_LIBRARY="$deps/deflate/lib/libdeflate.a" \
  "$@"
cmake --build "$build" -j "$jobs"
