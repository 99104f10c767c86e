#!/usr/bin/env bash
# The catalogs are whole: po/baudora.pot is what the sources and the layout give today (else run
# the build target baudora_update_po), every po/*.po passes msgfmt --check and translates every
# text of the template, none of it fuzzy, and the English catalog carries no Cyrillic letter.
# Usage: check_catalogs.sh <layout_strings program> <source root>
set -euo pipefail
tool=$1
root=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "${work}"' EXIT
status=0

bash "${root}/scripts/make-pot.sh" "${tool}" "${root}" "${work}/baudora.pot"
if ! diff -u "${root}/po/baudora.pot" "${work}/baudora.pot"; then
  echo "po/baudora.pot is stale: build the target baudora_update_po"
  status=1
fi

shopt -s nullglob
catalogs=("${root}"/po/*.po)
[ "${#catalogs[@]}" -gt 0 ] || { echo "no catalog in po/"; exit 1; }
for po in "${catalogs[@]}"; do
  name=po/$(basename "${po}")
  if ! msgfmt --check -o /dev/null "${po}"; then
    echo "${name}: msgfmt --check fails"
    status=1
  fi
  # msgcmp counts an untranslated or fuzzy message as missing.
  if ! msgcmp "${po}" "${work}/baudora.pot"; then
    echo "${name}: not every text of the template is translated"
    status=1
  fi
done

# English is ASCII apart from typography the window's code page has (—, •, ±, ©).
if msgattrib --no-obsolete --no-wrap "${root}/po/en.po" | sed -n '/^msgstr/,/^$/p' | grep -nP '[\x{0400}-\x{04FF}]'; then
  echo "po/en.po: Cyrillic in a translation"
  status=1
fi

[ "${status}" -eq 0 ] && echo "check_catalogs: the template is current and every catalog is complete"
exit "${status}"
