# Sourced by the saver scripts: the build directory and run length from the
# command line, and the checks that the saver and Xvfb are there.
#   $1 BUILD_DIR (default build-linux), $2 SECONDS (default 60)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build=${1:-build-linux}
seconds=${2:-60}
vesmar=$build/src/main/vesmar
[ -x "$vesmar" ] || { echo "error: $vesmar is not built" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "error: Xvfb is not installed" >&2; exit 1; }
