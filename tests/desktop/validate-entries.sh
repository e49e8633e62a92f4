#!/bin/sh
# validate-entries.sh VALIDATOR ENTRY...: each desktop entry passes the
# freedesktop.org validator with no error and no warning (hints are fine:
# "Screensaver" is the category MATE's menu of themes reads, not a main one).
set -u
validator=$1
shift
status=0
for entry in "$@"; do
  report=$("$validator" "$entry" 2>&1)
  code=$?
  if [ "$code" -ne 0 ] || printf '%s\n' "$report" | grep -Eq '(error|warning):'; then
    printf 'FAIL %s (exit %s):\n%s\n' "$entry" "$code" "$report"
    status=1
  else
    printf 'ok   %s\n' "$entry"
  fi
done
exit $status
