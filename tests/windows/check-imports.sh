#!/usr/bin/env bash
# check-imports.sh OBJDUMP PROGRAM LIST: the functions PROGRAM imports, read
# from its import table, are those of LIST (tests/windows/imports.txt), each
# entry there names a Windows no newer than XP SP3, and the program's header
# asks for no newer subsystem than XP's (5.1), which XP's loader refuses.
set -euo pipefail
objdump=$1
program=$2
list=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

"$objdump" -p "$program" >"$tmp/headers"
awk '/^[[:space:]]*DLL Name:/ { dll = toupper($3) }
     /^\t[0-9a-f]+\t +[0-9]+ +[A-Za-z_]/ { print dll "!" $3 }' "$tmp/headers" | sort -u >"$tmp/imported"
[ -s "$tmp/imported" ] || { echo "FAIL no imports read from $program" >&2; exit 1; }
grep -v -e '^#' -e '^[[:space:]]*$' "$list" >"$tmp/entries"
awk '{ print $1 }' "$tmp/entries" | sort -u >"$tmp/listed"

status=0
subsystem=$(awk '$1 == "MajorSubsystemVersion" { major = $2 } $1 == "MinorSubsystemVersion" { minor = $2 }
                 END { print major "." minor }' "$tmp/headers")
case $subsystem in
  [1-4].* | 5.0 | 5.1) ;;
  *)
    echo "FAIL $program asks for subsystem version $subsystem; Windows XP runs 5.1 and older"
    status=1 ;;
esac
while read -r name; do
  echo "FAIL $name is imported but not in $list: look up the oldest Windows that has it, and add it there (or look it up at run time)"
  status=1
done < <(comm -23 "$tmp/imported" "$tmp/listed")
while read -r name; do
  echo "FAIL $name is in $list but no longer imported: take it out"
  status=1
done < <(comm -13 "$tmp/imported" "$tmp/listed")
while read -r name version; do
  case $version in
    2000 | XP | "XP SP1" | "XP SP2" | "XP SP3") ;;
    *)
      echo "FAIL $name needs Windows '$version': vesmar.scr must start on Windows XP SP3"
      status=1 ;;
  esac
done <"$tmp/entries"
[ $status -ne 0 ] || echo "ok   $(wc -l <"$tmp/imported") imports, none newer than Windows XP SP3"
exit $status
