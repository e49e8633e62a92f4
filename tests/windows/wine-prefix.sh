#!/usr/bin/env bash
# Makes the wine prefix $WINEPREFIX once (the first start of wine takes a
# while); a prefix that is already made is kept. The .NET and browser
# add-ons are declined, so that wine asks nothing.
set -euo pipefail
: "${WINEPREFIX:?WINEPREFIX must name the wine prefix}"
export WINEPREFIX WINEDEBUG=-all WINEARCH=win32
if [ -f "$WINEPREFIX/system.reg" ]; then
  exit 0
fi
mkdir -p "$WINEPREFIX"
WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i
wineserver -w
