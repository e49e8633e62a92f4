# Debian packages the project needs, and a helper that installs the missing
# ones (as root, or through sudo). Sourced by the other scripts.
BUILD_PACKAGES=(build-essential cmake ninja-build pkg-config
  libjpeg62-turbo-dev libpng-dev libfreetype-dev libfontconfig-dev fonts-liberation
  libgtk-3-dev libx11-dev libxext-dev)
# The X11 tests also run a window manager and switch keyboard layouts.
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool x11-utils
  openbox x11-xkb-utils xkb-data)

ensure_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null; then sudo=(sudo); else
      echo "error: packages missing (${missing[*]}) and neither root nor sudo available" >&2
      return 1
    fi
  fi
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
