#!/usr/bin/env bash
# Fails when a file of src/ includes a header of a folder that its layer does not declare.
# Usage: check-layers.sh <layers.txt written by the build> [<src folder>]
# Each line of the map is a folder followed by every folder its files may include.
set -euo pipefail
map=$1
src=${2:-"$(dirname "$0")/../src"}
cd "${src}"

declare -A allowed
while read -r folder rest; do
  [ -n "${folder}" ] && allowed[${folder}]=" ${folder} ${rest} "
done <"${map}"

status=0
while IFS= read -r file; do
  folder=$(dirname "${file}")
  if [ -z "${allowed[${folder}]+set}" ]; then
    echo "${file}: its folder ${folder} belongs to no layer"
    status=1
    continue
  fi
  while IFS= read -r included; do
    # Only headers of src/ itself; the standard library's and generated ones are outside.
    [ -f "${included}" ] || continue
    target=$(dirname "${included}")
    if [[ "${allowed[${folder}]}" != *" ${target} "* ]]; then
      echo "${file}: includes ${included}, but ${folder} may include only:${allowed[${folder}]}"
      status=1
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "${file}")
done < <(find . -type f \( -name '*.h' -o -name '*.cpp' \) -printf '%P\n' | sort)

[ "${status}" -eq 0 ] && echo "check-layers: every include of $(pwd) stays inside what its layer declares"
exit "${status}"
