#!/usr/bin/env bash
# Runs a Windows program under wine in the prefix $WINEPREFIX and exits with
# its exit code; wine's own diagnostics are kept out of the test output.
set -uo pipefail
: "${WINEPREFIX:?WINEPREFIX must name the wine prefix}"
export WINEPREFIX WINEDEBUG=${WINEDEBUG:--all}
exec wine "$@"
