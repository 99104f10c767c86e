#!/usr/bin/env bash
# The portable zip holds one folder named as the zip with the two built programs, nothing else.
#
#   zip_test.sh <baudora-VERSION-ARCH.zip> <baudora.exe> <baudora-table.exe>
set -euo pipefail

if [ $# -ne 3 ]; then
  echo "usage: $0 <zip> <baudora.exe> <baudora-table.exe>" >&2
  exit 2
fi
zip=$(realpath "$1")
folder=$(basename "$zip" .zip)
work=$(mktemp -d "${TMPDIR:-/tmp}/baudora-zip.XXXXXX")
trap 'rm -rf "$work"' EXIT

(cd "$work" && cmake -E tar xf "$zip")
listing=$(cd "$work" && find . -mindepth 1 | sort)
expected=$(printf '%s\n' "./$folder" "./$folder/baudora-table.exe" "./$folder/baudora.exe")
if [ "$listing" != "$expected" ]; then
  echo "FAIL: the zip holds"$'\n'"$listing"$'\n'"instead of"$'\n'"$expected" >&2
  exit 1
fi
cmp "$work/$folder/baudora.exe" "$2"
cmp "$work/$folder/baudora-table.exe" "$3"
echo "ok: $folder/ with baudora.exe and baudora-table.exe as built"
