#!/usr/bin/env bash
# The examples of baudora-table in README.md and in its man page are what the built program prints:
# each example runs again and its shown output must match, so that the pages cannot fall behind the
# program. An example without output must still succeed. In README.md an output that starts with
# "..." shows only the last lines.
# Usage: table_examples_test.sh <baudora-table> <source folder>
set -uo pipefail
exe=$1
root=$2
work=$(mktemp -d) || exit 1
trap 'rm -rf "${work}"' EXIT

# Each example as <n>.args (the arguments) and <n>.shown (the output shown, if any).
mkdir -p "${work}/readme" "${work}/man"
awk -v dir="${work}/readme" '
  function finish() {
    while (count > 0 && lines[count] == "") count--
    for (i = 1; i <= count; i++) print lines[i] > (dir "/" n ".shown")
    close(dir "/" n ".shown")
  }
  /^    \$ build\/release\/src\/baudora-table / {
    finish(); n++; count = 0; inblock = 1
    args = $0; sub(/^    \$ build\/release\/src\/baudora-table /, "", args)
    print args > (dir "/" n ".args"); close(dir "/" n ".args"); next
  }
  inblock && ($0 == "" || /^    /) { line = $0; sub(/^    /, "", line); lines[++count] = line; next }
  { if (inblock) { finish(); inblock = 0; count = 0 } }
  END { if (inblock) finish() }
' "${root}/README.md"

# In the man page: ".B baudora-table ARGS", then an optional .EX block; \- \e \& unescaped.
awk -v dir="${work}/man" '
  function plain(text) { gsub(/\\-/, "-", text); gsub(/\\&/, "", text); gsub(/\\e/, "\\", text); return text }
  /^\.B baudora-table / && section == "EXAMPLES" {
    n++; args = $0; sub(/^\.B baudora-table /, "", args)
    print plain(args) > (dir "/" n ".args"); close(dir "/" n ".args"); waiting = 1; next
  }
  /^\.SH / { section = $2 }
  waiting && /^\.EX/ { inblock = 1; waiting = 0; next }
  inblock && /^\.EE/ { inblock = 0; close(dir "/" n ".shown"); next }
  inblock { print plain($0) > (dir "/" n ".shown"); next }
  waiting && !/^\.(RE|RS|PP)/ { waiting = 0 }
' "${root}/docs/baudora-table.1"

status=0
examples=0
for page in readme man; do
  for argsfile in "${work}/${page}"/*.args; do
    [ -e "${argsfile}" ] || continue
    examples=$((examples + 1))
    args=$(cat "${argsfile}")
    shown=${argsfile%.args}.shown
    # shellcheck disable=SC2086 # the arguments are meant to split
    if ! NO_COLOR=1 "${exe}" ${args} >"${work}/out" 2>&1; then
      echo "${page}: baudora-table ${args} fails: $(cat "${work}/out")"
      status=1
      continue
    fi
    [ -e "${shown}" ] || continue
    if [ "$(head -n 1 "${shown}")" = "..." ]; then
      sed -i 1d "${shown}"
      tail -n "$(wc -l <"${shown}")" "${work}/out" >"${work}/real"
    else
      cp "${work}/out" "${work}/real"
    fi
    if ! diff -u "${shown}" "${work}/real"; then
      echo "${page}: the example of baudora-table ${args} is not what the program prints"
      status=1
    fi
  done
done
if [ "${examples}" -eq 0 ]; then
  echo "no examples found"
  exit 1
fi
[ "${status}" -eq 0 ] && echo "table_examples: ${examples} examples print what the pages show"
exit "${status}"
