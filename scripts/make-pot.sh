#!/usr/bin/env bash
# Writes the catalogs' template: the strings of the sources (xgettext, the keywords of
# src/runtime/translate.h), those of the layout and the version record (layout_strings), of the
# desktop entry and the metainfo, and the man pages' NAME lines (man-name.sh).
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
# The metainfo's texts, with the version record's English values put in as the build does.
record() { sed -n "s/^$1=//p" resources/version.txt; }
sed -e "s|@X_Comments_en@|$(record 'Comments\.en')|" -e "s|@X_CompanyName_en@|$(record 'CompanyName\.en')|" \
  cmake/templates/baudora.metainfo.xml.in >"${work}/baudora.metainfo.xml"
xgettext --its=/usr/share/gettext/its/metainfo.its --add-location=file --no-wrap -o "${work}/metainfo.pot" \
  "${work}/baudora.metainfo.xml"
# The man pages' NAME lines.
bash scripts/man-name.sh pot docs/baudora.1 docs/baudora-table.1 >"${work}/man.pot"
mapfile -t sources < <(find src -type f \( -name '*.cpp' -o -name '*.h' \) | LC_ALL=C sort)
xgettext --from-code=UTF-8 --add-comments=TRANSLATORS: --keyword --keyword=Translate --keyword=TranslateAnsi --keyword=N_ \
  --add-location=file --package-name=Baudora --msgid-bugs-address= --no-wrap \
  -o "${work}/baudora.pot" "${work}/layout.pot" "${work}/desktop.pot" "${work}/metainfo.pot" "${work}/man.pot" "${sources[@]}"
# The layout's and the metainfo's strings were read from temporary files: name their sources.
sed -e '/^"POT-Creation-Date:/d' -e "s|${work}/layout.pot|resources/main_form.layout|g" \
  -e "s|${work}/baudora.metainfo.xml|cmake/templates/baudora.metainfo.xml.in|g" \
  "${work}/baudora.pot" >"${out}"
