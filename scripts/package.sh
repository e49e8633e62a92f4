#!/usr/bin/env bash
# Builds the Debian package vesmar from this tree (debian/) with
# dpkg-buildpackage, checks it with lintian --pedantic (any tag above info
# fails) and leaves the .deb in OUTPUT-FOLDER (default build-deb). With --check
# it then installs the package through apt-get (as root, or through sudo) and
# checks the installed programs. Installs the Debian packages the build needs
# when they are missing. VESMAR_JOBS sets the compile jobs (default: nproc).
#
#   bash scripts/package.sh [--check] [OUTPUT-FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh

usage() { echo "usage: $(sed -n 9p "$0" | sed "s/^# *//")"; }
check=0
out=build-deb
while [ $# -gt 0 ]; do
  case $1 in
    --check) check=1 ;;
    -h | --help) usage; exit 0 ;;
    -*) echo "error: unknown option $1" >&2; usage >&2; exit 2 ;;
    *) out=$1 ;;
  esac
  shift
done
ensure_packages "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
jobs=${VESMAR_JOBS:-$(nproc)}

fail() { echo "error: $*" >&2; exit 1; }

# The package's version is the project's: a release changes both.
version=$(dpkg-parsechangelog -S Version)
cmake_version=$(sed -n 's/^project(vesmar VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$cmake_version" ] || fail "no project(vesmar VERSION ...) line in CMakeLists.txt"
[ "$version" = "$cmake_version" ] ||
  fail "debian/changelog says version $version, CMakeLists.txt $cmake_version: add a debian/changelog entry for $cmake_version"

# What a fresh machine installs for the build must be what the package
# declares it builds with, so that neither list goes stale. Left out:
# build-essential, which every Debian build has; fonts-liberation, needed at
# run time (a Depends).
not_build_depends=(build-essential fonts-liberation)
build_depends=$(awk '/^Build-Depends:/ { on = 1; sub(/^Build-Depends:/, "") }
                     on && /^[A-Za-z-]+:/ { on = 0 }
                     on' debian/control |
  tr ',' '\n' | sed 's/([^)]*)//; s/\[[^]]*\]//; s/[[:space:]]//g' | grep -v -e '^$' -e '^debhelper-compat$' | sort)
wanted=$(printf '%s\n' "${BUILD_PACKAGES[@]}" | grep -vxF -f <(printf '%s\n' "${not_build_depends[@]}") | sort)
if [ "$build_depends" != "$wanted" ]; then
  echo "BUILD_PACKAGES (scripts/packages.sh) and Build-Depends (debian/control) differ:" >&2
  diff <(echo "$wanted") <(echo "$build_depends") | sed -n 's/^</  only in BUILD_PACKAGES:/p; s/^>/  only in Build-Depends: /p' >&2
  exit 1
fi

# dpkg-buildpackage wants a clean tree and writes into its parent folder, so
# the build runs on a copy in a temporary folder: the files git knows (a
# developer's new files too, not the ignored build folders), or without git
# everything but the build folders.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
src=$tmp/vesmar-$version
mkdir "$src"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard |
    tar --null --ignore-failed-read -T - -cf - 2>/dev/null | tar -xf - -C "$src"
else
  tar --exclude='./build*' --exclude='./obj-*' --exclude=./.git -cf - . | tar -xf - -C "$src"
fi

mkdir -p "$out"
out=$(cd "$out" && pwd)
rm -f "$out"/vesmar_* "$out"/vesmar-dbgsym_*
log=$out/build.log
echo "Building the package vesmar $version (log: $log)"
if ! (cd "$src" && DEB_BUILD_OPTIONS="parallel=$jobs ${DEB_BUILD_OPTIONS:-}" dpkg-buildpackage -us -uc -b) >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  fail "dpkg-buildpackage failed; the whole log is $log"
fi
cp "$tmp"/*.deb "$tmp"/*.changes "$tmp"/*.buildinfo "$out"/
deb=$out/vesmar_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "dpkg-buildpackage made no $deb"
dpkg-deb --contents "$deb"

echo "lintian:"
lintian --pedantic --display-info --fail-on error,warning,pedantic "$out"/vesmar_"${version}"_*.changes ||
  fail "lintian reports errors, warnings or pedantic tags in the package"
echo "Built $deb"
[ $check -eq 1 ] || exit 0

echo "Installing $deb and checking the installed programs"
# --reinstall: the same version may already be installed from an older build.
as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends --reinstall "$deb"
[ "$(dpkg-query -W -f='${Version}' vesmar)" = "$version" ] || fail "vesmar $version is not installed"
# The installed files are this build's, unchanged.
cmp -s <(dpkg-deb --info "$deb" md5sums) "$(dpkg-query --control-path vesmar md5sums)" ||
  fail "the installed package vesmar is not the one just built"
dpkg --verify vesmar || fail "installed files of vesmar differ from the package"

owned() { dpkg-query -S "$1" 2>/dev/null | grep -q "^vesmar: $1\$"; }
for f in /usr/bin/vesmar /usr/bin/vesmar-render; do
  owned "$f" || fail "$f is not installed by the package"
done
grep -qx 'License: Expat' /usr/share/doc/vesmar/copyright || fail "/usr/share/doc/vesmar/copyright names no Expat (MIT) licence"
for size in 16 22 24 32 48 64 128 256; do
  owned "/usr/share/icons/hicolor/${size}x${size}/apps/vesmar.png" || fail "the package has no ${size}x${size} icon"
done
echo "ok: the package holds the licence and the icons of 16 to 256 pixels"
# GTK comes as a module that vesmar loads only for a dialog: installed where
# the program finds it, and loadable.
module=$(dpkg-query -L vesmar | grep '/vesmar/vesmar-gtk\.so$' || true)
[ -n "$module" ] && [ -f "$module" ] || fail "the package has no GTK module vesmar-gtk.so"
! ldd "$module" | grep -q "not found" || fail "$module needs libraries that are not installed"
if command -v xvfb-run >/dev/null && command -v xwininfo >/dev/null; then
  # The settings dialog is GTK's: the installed program finds the module.
  HOME=$tmp XDG_CONFIG_HOME=$tmp/.config timeout 30 xvfb-run -a sh -c '
    /usr/bin/vesmar /C & program=$!
    for _ in $(seq 100); do
      if xwininfo -root -tree | grep -q "\"Vesmar v"; then kill $program; exit 0; fi
      sleep 0.2
    done
    kill $program; exit 1' >"$tmp/dialog.log" 2>&1 ||
    fail "the installed vesmar /C showed no settings dialog: $(cat "$tmp/dialog.log")"
  echo "ok: the GTK module is installed as $module, and vesmar /C shows the settings dialog"
else
  echo "ok: the GTK module is installed as $module (xvfb-run or xwininfo is missing to show it)"
fi
answer=$(/usr/bin/vesmar --version) || fail "vesmar --version failed"
[ "$answer" = "vesmar $version" ] || fail "vesmar --version printed '$answer', not 'vesmar $version'"
echo "ok: vesmar --version prints '$answer'"

# A render with the installed renderer, away from the user's settings: a
# PNG of the size asked for. The dialog needs the fonts the package depends on.
home=$tmp/home
mkdir -p "$home"
png_size() {  # prints "WIDTH HEIGHT" of a PNG file, or fails
  [ "$(od -An -tx1 -N8 "$1" | tr -d ' \n')" = 89504e470d0a1a0a ] || return 1
  od -An -tu1 -j16 -N8 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }'
}
HOME=$home XDG_CONFIG_HOME=$home/.config /usr/bin/vesmar-render --screen 320x200 --seed 7 --ticks 100 "$tmp/mosaic.png" ||
  fail "vesmar-render failed"
[ "$(png_size "$tmp/mosaic.png")" = "320 200" ] || fail "vesmar-render wrote no 320x200 PNG"
HOME=$home XDG_CONFIG_HOME=$home/.config /usr/bin/vesmar-render --dialog --seed 7 "$tmp/dialog.png" ||
  fail "vesmar-render --dialog failed"
png_size "$tmp/dialog.png" >/dev/null || fail "vesmar-render --dialog wrote no PNG"
echo "ok: vesmar-render renders a mosaic and the dialog as PNG"

# XScreenSaver (Debian 12) runs its hacks from its own folder, which it puts
# first on their PATH, and reads their descriptions from its config folder,
# NAME.xml for the program NAME of the hack's command.
hack=/usr/libexec/xscreensaver/vesmar
xml=/usr/share/xscreensaver/config/vesmar.xml
# Where XScreenSaver is installed too, these are its own folders.
if dpkg-query -W -f='${Status}' xscreensaver 2>/dev/null | grep -q "install ok installed"; then
  for d in "$(dirname "$hack")" "$(dirname "$xml")"; do
    dpkg-query -S "$d" 2>/dev/null | grep -Eq '(^|, )xscreensaver[^,:]*[,:]' || fail "XScreenSaver's packages do not use $d"
  done
fi
owned "$hack" && [ -x "$hack" ] || fail "$hack (XScreenSaver's folder of hacks) is not installed by the package"
# One program: the hack is a link to it.
[ -L "$hack" ] && [ "$(readlink -f "$hack")" = /usr/bin/vesmar ] || fail "$hack is not a link to /usr/bin/vesmar"
[ "$("$hack" --version)" = "vesmar $version" ] || fail "$hack --version does not print 'vesmar $version'"
echo "ok: the hack's command vesmar is in XScreenSaver's folder of hacks"
dpkg-query -L vesmar | grep -qxF "$xml" || fail "the package has no $xml (XScreenSaver's hack description)"
[ -f "$xml" ] || fail "$xml is missing"
tr '\n' ' ' <"$xml" | grep -Eq '<screensaver[^>]*[[:space:]]name="vesmar"' || fail "$xml does not describe the hack vesmar"
echo "ok: the package installs the hack description $xml"
# XScreenSaver's own settings tool, on a private X server, reads it when the
# user's list of hacks names vesmar.
if command -v xscreensaver-settings >/dev/null && command -v xvfb-run >/dev/null; then
  printf 'mode:\t\tone\nselected:\t0\nprograms:\t\t\\\n\t\t\t\tvesmar --root\t\\n\\\n' >"$home/.xscreensaver"
  # In a session of its own, so that the tool and its server end together.
  HOME=$home setsid timeout 30 xvfb-run -a xscreensaver-settings --debug >"$tmp/settings.log" 2>&1 &
  tool=$!
  for _ in $(seq 1 100); do
    grep -qF "reading $xml" "$tmp/settings.log" && break
    sleep 0.2
  done
  kill -TERM -- "-$tool" 2>/dev/null || true
  wait "$tool" 2>/dev/null || true
  grep -qF "reading $xml" "$tmp/settings.log" ||
    { cat "$tmp/settings.log" >&2; fail "xscreensaver-settings did not read $xml"; }
  echo "ok: XScreenSaver's settings tool reads the hack description $xml"
else
  echo "note: xscreensaver-settings or xvfb-run is not installed; the settings tool's check is left out"
fi
