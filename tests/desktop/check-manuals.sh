#!/bin/sh
# check-manuals.sh GROFF MAN MANDB APROPOS PAGE...: each manual page formats
# with groff's and man's warnings all on and says nothing, has the sections a
# reader looks for, has no placeholder left from the build, and is found by
# `apropos mosaic` once indexed, as a user looks for what the package holds.
set -u
groff=$1
man=$2
mandb=$3
apropos=$4
shift 4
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
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" ENVIRONMENT FILES COPYRIGHT "SEE ALSO"; do
    grep -q "^\.SH $section\$" "$page" || fail "no section $section"
  done
  ! grep -n '@[A-Z_]*@' "$page" || fail "a placeholder is left"
  [ "$status" -ne 0 ] || printf 'ok   %s\n' "$page"
done

# A manual tree of their own, indexed as mandb indexes the system's.
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
for page in "$@"; do
  section=${page##*.}
  mkdir -p "$tree/man$section"
  cp "$page" "$tree/man$section/"
done
"$mandb" -q -c "$tree" >/dev/null 2>&1
found=$("$apropos" -M "$tree" mosaic 2>&1)
for page in "$@"; do
  name=$(basename "$page")
  printf '%s\n' "$found" | grep -q "^${name%.*} (${name##*.})" || {
    printf 'FAIL %s: apropos mosaic does not find it (it found: %s)\n' "$page" "$found"
    status=1
  }
done
exit $status
