# Debian packages the project needs, and a helper that installs the missing
# ones (as root, or through sudo). Sourced by the other scripts.
BUILD_PACKAGES=(build-essential cmake ninja-build pkg-config
  libjpeg62-turbo-dev libpng-dev libdeflate-dev libfreetype-dev libfontconfig-dev fonts-liberation
  libgtk-3-dev libx11-dev libxext-dev libxrandr-dev libgtk-layer-shell-dev libwayland-dev)
# The X11 tests also run a window manager and switch keyboard layouts; the
# monitor tests run Xorg's dummy driver with two outputs set by xrandr. The
# desktop integration tests run XScreenSaver's settings tool and MATE's
# screen saver (on a D-Bus session, with its settings in dconf), validate
# the menu entries and format the manual pages. The saver's runs are checked
# to start none of the helpers a desktop has (its bus and accessibility bus).
# The Wayland tests run headless sway (screenshots by grim, keys by wtype, as
# nobody through util-linux's setpriv when root), swayidle to start it, and
# weston, which has no layer shell.
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev libxkbcommon-dev xvfb xauth xdotool x11-utils
  openbox x11-xkb-utils xkb-data xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils
  xscreensaver xscreensaver-data mate-screensaver dbus dbus-x11 dconf-cli dconf-gsettings-backend
  at-spi2-core libglib2.0-bin desktop-file-utils groff man-db util-linux
  sway grim wtype weston swayidle)
# The clang build: the fuzz targets (libFuzzer is in clang's runtime
# libraries) and the lint (clang-format, clang-tidy; scripts/lint.sh).
CLANG_PACKAGES=(clang clang-tidy clang-format libclang-rt-14-dev python3)
# The Debian package (scripts/package.sh): dpkg-buildpackage, debhelper, lintian.
PACKAGE_PACKAGES=(dpkg-dev debhelper lintian)
# The Windows build: the cross compiler, nasm for libjpeg-turbo's SIMD code,
# make for libdeflate, zlib for libpng and dpkg-dev to unpack their Debian
# source packages; the Windows tests run the programs under wine (32-bit,
# from the i386 architecture) on Xvfb, and build GoogleTest from the source
# that libgtest-dev ships. wine's display driver asks XRandR and Xinerama for
# the monitors through its own 32-bit libraries; without them it sees one.
WINDOWS_BUILD_PACKAGES=(g++-mingw-w64-i686 nasm make dpkg-dev cmake ninja-build libz-mingw-w64-dev)
WINDOWS_TEST_PACKAGES=(wine wine32:i386 libxrandr2:i386 libxinerama1:i386 fonts-wine libgtest-dev xvfb xauth xdotool)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"
  elif command -v sudo >/dev/null; then sudo "$@"
  else
    echo "error: $1 needs root, and neither root nor sudo is available" >&2
    return 1
  fi
}

# wine32 comes from the i386 architecture, which must be added first.
ensure_i386() {
  dpkg --print-foreign-architectures | grep -qx i386 && return 0
  echo "Adding the i386 architecture for wine32"
  as_root dpkg --add-architecture i386
  as_root apt-get update -qq
}

ensure_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
