#!/usr/bin/env bash
# The include check on a small tree: an include inside the layer or of a declared layer passes;
# one of an undeclared layer, or a file in a folder of no layer, fails and is named.
set -uo pipefail
check=$1
tree=$(mktemp -d)
trap 'rm -rf "${tree}"' EXIT
mkdir -p "${tree}/src/low" "${tree}/src/high" "${tree}/src/side"
printf '#pragma once\n' >"${tree}/src/low/a.h"
printf '#pragma once\n' >"${tree}/src/side/s.h"
printf '#include "low/a.h"\n#include <vector>\n#include "generated.h"\n' >"${tree}/src/high/b.cpp"
printf 'low low\nhigh high low\nside side\n' >"${tree}/map"

fail=0
# expect pass|fail <case> [<line the report must hold>]
expect() {
  local want=$1 name=$2 line=${3:-} out status
  out=$(bash "${check}" "${tree}/map" "${tree}/src" 2>&1)
  status=$?
  if { [ "${want}" = pass ] && [ "${status}" -ne 0 ]; } || { [ "${want}" = fail ] && [ "${status}" -eq 0 ]; }; then
    echo "FAIL: ${name}: expected ${want}, got status ${status}: ${out}"
    fail=1
  elif [ -n "${line}" ] && ! grep -qF -- "${line}" <<<"${out}"; then
    echo "FAIL: ${name}: the report does not say '${line}': ${out}"
    fail=1
  fi
}

expect pass "declared includes"
printf '#include "side/s.h"\n' >>"${tree}/src/high/b.cpp"
expect fail "undeclared layer" "high/b.cpp: includes side/s.h"
sed -i '$d' "${tree}/src/high/b.cpp"
expect pass "undeclared include taken out"
mkdir -p "${tree}/src/stray" && printf '\n' >"${tree}/src/stray/c.cpp"
expect fail "folder of no layer" "stray/c.cpp: its folder stray belongs to no layer"
exit "${fail}"
