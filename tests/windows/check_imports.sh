#!/usr/bin/env bash
# Fails when a program imports a DLL outside the system's own: the programs are linked statically
# (compiler run times included) so that they run from any folder without companions.
# Usage: check_imports.sh <objdump> <program.exe>...
set -euo pipefail

objdump=$1
shift

# The DLLs every Windows has, and only those the code calls.
allowed=(KERNEL32.dll USER32.dll GDI32.dll SHELL32.dll msvcrt.dll)

failures=0
for program in "$@"; do
  mapfile -t dlls < <("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p' | sort -uf)
  echo "$(basename "$program"): ${dlls[*]}"
  for dll in "${dlls[@]}"; do
    ok=0
    for name in "${allowed[@]}"; do
      if [ "${dll,,}" = "${name,,}" ]; then
        ok=1
      fi
    done
    if [ "$ok" -eq 0 ]; then
      echo "FAIL: $(basename "$program") imports $dll, which is not a system DLL" >&2
      failures=$((failures + 1))
    fi
  done
  if [ "${#dlls[@]}" -eq 0 ]; then
    echo "FAIL: no imports read from $program" >&2
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ]
