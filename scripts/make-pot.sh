#!/usr/bin/env bash
# Writes the catalogs' template: the strings of the sources (xgettext, the keywords of
# src/runtime/translate.h) and those of the layout and the version record (layout_strings).
# Usage: make-pot.sh <layout_strings program> <source root> <output .pot>
# The template carries no creation date, so that an unchanged source gives an unchanged file.
set -euo pipefail
tool=$1
root=$(cd "$2" && pwd)
out=$3
work=$(mktemp -d)
trap 'rm -rf "${work}"' EXIT

cd "${root}"
"${tool}" "${root}" resources/main_form.layout resources/version.txt >"${work}/layout.pot"
# The desktop entry's texts written in its template (the others come from the version record).
xgettext --language=Desktop --keyword --keyword=GenericName --keyword=Keywords --add-location=file \
  --no-wrap -o "${work}/desktop.pot" cmake/templates/baudora.desktop.in
mapfile -t sources < <(find src -type f \( -name '*.cpp' -o -name '*.h' \) | LC_ALL=C sort)
xgettext --from-code=UTF-8 --add-comments=TRANSLATORS: --keyword --keyword=Translate --keyword=TranslateAnsi --keyword=N_ \
  --add-location=file --package-name=Baudora --msgid-bugs-address= --no-wrap \
  -o "${work}/baudora.pot" "${work}/layout.pot" "${work}/desktop.pot" "${sources[@]}"
# The layout's strings were read from a temporary file: name the layout instead.
sed -e '/^"POT-Creation-Date:/d' -e "s|^#: ${work}/layout.pot|#: resources/main_form.layout|" \
  "${work}/baudora.pot" >"${out}"
