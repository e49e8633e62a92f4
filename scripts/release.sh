#!/usr/bin/env bash
# Makes a release of Vesmar from a clean git tree: an optimised build of each
# artefact into dist/, with SHA256SUMS over them:
#   vesmar-VERSION.tar.gz           the source, as `git archive` holds it
#   vesmar_VERSION_ARCH.deb         the Debian package (scripts/package.sh,
#                                   checked with lintian)
#   vesmar-VERSION-windows.zip      vesmar.scr stripped, README.txt and
#                                   LICENSE.txt with CRLF lines
# VERSION is the project's (CMakeLists.txt), which debian/changelog must
# name too; vesmar.scr's version information and manifest are made from it.
# The builds go to build-release/; the Windows build takes the cross-built
# libraries of build-win32/deps when they are there. Installs the Debian
# packages it needs when they are missing. VESMAR_JOBS sets the compile jobs.
#
#   bash scripts/release.sh
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh

fail() { echo "error: $*" >&2; exit 1; }
[ $# -eq 0 ] || { echo "usage: bash scripts/release.sh" >&2; exit 2; }

git rev-parse --is-inside-work-tree >/dev/null 2>&1 || fail "a release is made from a git tree"
[ -z "$(git status --porcelain)" ] ||
  fail "the tree has changes that are not committed (git status): a release is made from a clean tree"
ensure_packages dpkg-dev

version=$(sed -n 's/^project(vesmar VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || fail "no project(vesmar VERSION ...) line in CMakeLists.txt"
changelog=$(dpkg-parsechangelog -S Version)
[ "$changelog" = "$version" ] ||
  fail "CMakeLists.txt says version $version, debian/changelog $changelog: add a debian/changelog entry for $version"

dist=$PWD/dist
work=$PWD/build-release
rm -rf "$dist"
mkdir -p "$dist" "$work"

echo "== vesmar $version: source tarball =="
git archive --format=tar.gz --prefix="vesmar-$version/" -o "$dist/vesmar-$version.tar.gz" HEAD

echo "== vesmar $version: Debian package =="
bash scripts/package.sh "$work/deb"
deb=vesmar_${version}_$(dpkg --print-architecture).deb
cp "$work/deb/$deb" "$dist/"

echo "== vesmar $version: Windows zip =="
# A fresh build, but the libraries cross-built once are kept (they are
# Debian's, rebuilt when their version changes).
win=$work/win32
if [ -d "$win/deps" ]; then
  mv "$win/deps" "$work/deps.keep"
elif [ -d build-win32/deps ]; then
  cp -a build-win32/deps "$work/deps.keep"
fi
rm -rf "$win"
mkdir -p "$win"
[ ! -d "$work/deps.keep" ] || mv "$work/deps.keep" "$win/deps"
bash scripts/build-windows.sh "$win" -DCMAKE_BUILD_TYPE=Release -DVESMAR_TESTS=OFF
# The optimised build's imports may differ from the tested one's.
bash tests/windows/check-imports.sh i686-w64-mingw32-objdump "$win/src/main/vesmar.scr" tests/windows/imports.txt
zip=vesmar-$version-windows.zip
cp "$win/$zip" "$dist/"
listed=$(cmake -E tar tf "$dist/$zip" | sort | tr '\n' ' ')
[ "$listed" = "LICENSE.txt README.txt vesmar.scr " ] || fail "$zip holds $listed"

(cd "$dist" && sha256sum "vesmar-$version.tar.gz" "$deb" "$zip" >SHA256SUMS)
echo "== vesmar $version in $dist =="
(cd "$dist" && ls -l && cat SHA256SUMS)
