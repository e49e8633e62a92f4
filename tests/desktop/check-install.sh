#!/bin/sh
# check-install.sh CMAKE BUILD SOURCE DEST=FROM...: `cmake --install` of the
# build under a fresh DESTDIR puts each DEST in place, as a copy of FROM:
# "build:NAME" a program of the build that runs, "man:NAME" a manual page as
# the build made it, "link:PATH" a relative symbolic link to the installed
# PATH, anything else a file of the source tree.
set -u
cmake=$1
build=$2
source=$3
shift 3
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
if ! DESTDIR=$root "$cmake" --install "$build" >"$root.log" 2>&1; then
  cat "$root.log"
  rm -f "$root.log"
  exit 1
fi
rm -f "$root.log"
status=0
for pair in "$@"; do
  dest=$root${pair%%=*}
  from=${pair#*=}
  case $from in
    build:*)
      if [ ! -x "$dest" ] || ! "$dest" --help >/dev/null 2>&1; then
        printf 'FAIL %s: not a program that runs\n' "$dest"
        status=1
        continue
      fi ;;
    link:*)
      target=$(readlink "$dest")
      case $target in
        "" | /*)
          printf 'FAIL %s: not a relative symbolic link\n' "$dest"
          status=1
          continue ;;
      esac
      if [ "$(readlink -f "$dest")" != "$(readlink -f "$root${from#link:}")" ] || [ ! -f "$root${from#link:}" ]; then
        printf 'FAIL %s: links to %s, not to %s\n' "$dest" "$target" "${from#link:}"
        status=1
        continue
      fi ;;
    man:*) cmp -s "$dest" "$build/data/man/${from#man:}" || {
        printf 'FAIL %s: not the manual page the build made\n' "$dest"; status=1; continue; } ;;
    *) cmp -s "$dest" "$source/$from" || {
        printf 'FAIL %s: missing, or not a copy of %s\n' "$dest" "$from"; status=1; continue; } ;;
  esac
  printf 'ok   %s\n' "${pair%%=*}"
done
exit $status
