#!/bin/sh
# check-manuals.sh GROFF MAN PAGE...: each manual page formats with groff's
# and man's warnings all on and says nothing, has the sections a reader
# looks for, and has no placeholder left from the build.
set -u
groff=$1
man=$2
shift 2
status=0
fail() {
  printf 'FAIL %s: %s\n' "$page" "$1"
  status=1
}
for page in "$@"; do
  said=$("$groff" -ww -man -z "$page" 2>&1)
  [ -z "$said" ] || fail "groff warns: $said"
  said=$(MANWIDTH=80 "$man" --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$said" ] || fail "man warns: $said"
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" ENVIRONMENT FILES "SEE ALSO"; do
    grep -q "^\.SH $section\$" "$page" || fail "no section $section"
  done
  ! grep -n '@[A-Z_]*@' "$page" || fail "a placeholder is left"
  [ "$status" -ne 0 ] || printf 'ok   %s\n' "$page"
done
exit $status
