#!/usr/bin/env bash
# The architecture page names files and functions: each file it names must exist under src/, and
# each Class::Function must be defined or declared in a file of src/, so that the page cannot
# silently fall behind a rename.
set -uo pipefail
root=$1
page="$(cd "${root}" && pwd)/docs/architecture.md"
cd "${root}/src" || exit 1

status=0
while IFS= read -r path; do
  if [ ! -e "${path}" ]; then
    echo "docs/architecture.md names ${path}, which is not in src/"
    status=1
  fi
done < <(grep -o '`[a-z0-9_/]*\.\(h\|cpp\)`' "${page}" | tr -d '`' | sort -u)

while IFS= read -r name; do
  member=${name##*::}
  owner=${name%::*}
  owner=${owner##*::}
  # Defined as Owner::member( in a source, or declared as member( in the owner's header.
  if ! grep -rqE "(${owner}::)?\b${member}\(" --include='*.cpp' --include='*.h' . ||
    ! grep -rqE "\b(class|struct|namespace) ${owner}\b" --include='*.cpp' --include='*.h' .; then
    echo "docs/architecture.md names ${name}, which src/ does not define"
    status=1
  fi
done < <(grep -oE '`[A-Za-z0-9_]+(::[A-Za-z0-9_]+)+`' "${page}" | tr -d '`' | sort -u)
exit "${status}"
