#!/usr/bin/env bash
# Installs the build into a staging folder (cmake --install with DESTDIR) and checks what a desktop
# gets: the program, its desktop entry and metainfo (each passed by its validator), the icons at
# their sizes, the man page and the help page, all telling the version record's texts.
#   staging_test.sh <build-dir> <work-dir> <version-record>
# Exit 77 (skipped) only when a validator is missing.
set -uo pipefail
build=$1 work=$2 record=$3
source_dir=$(cd "$(dirname "$record")/.." && pwd)  # the record is resources/version.txt
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
ok() { echo "ok: $*"; }
value() { sed -n "s/^$1=//p" "$record"; }

missing=()
for tool in desktop-file-validate appstreamcli; do command -v "$tool" >/dev/null || missing+=("$tool"); done
if ((${#missing[@]})); then
  echo "SKIP: ${missing[*]} not installed (scripts/install-deps.sh brings them)"
  exit 77
fi

rm -rf "$work" && mkdir -p "$work" || exit 1
stage=$work/stage
DESTDIR=$stage cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; echo "FAIL: cmake --install"; exit 1; }
usr=$stage/usr
id=org.baudora.baudora
desktop=$usr/share/applications/$id.desktop
metainfo=$usr/share/metainfo/$id.metainfo.xml

for file in bin/baudora "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" \
  share/man/man1/baudora.1.gz share/man/ru/man1/baudora.1.gz share/man/ru/man1/baudora-table.1.gz \
  share/baudora/help.html share/baudora/help.en.html share/baudora/screenshot.png \
  share/locale/en/LC_MESSAGES/baudora.mo; do
  [[ -s $usr/$file ]] && ok "installed $file" || fail "no $file"
done
[[ -x $usr/bin/baudora ]] || fail "bin/baudora is not executable"

echo "== desktop entry"
if desktop-file-validate "$desktop" >"$work/desktop.log" 2>&1; then
  ok "desktop-file-validate: $(grep -c . "$work/desktop.log") remark(s)"
else
  fail "desktop-file-validate"
fi
sed 's/^/  /' "$work/desktop.log"
# Only hints are acceptable remarks; anything the validator calls an error or a warning is not.
grep -E ': (error|warning):' "$work/desktop.log" && fail "desktop-file-validate reports errors or warnings"
grep -qx "Comment\[ru\]=$(value Comments)" "$desktop" || fail "Comment[ru] is not the record's comment"
grep -qx "Comment=$(value Comments.en)" "$desktop" || fail "Comment is not the record's English comment"
grep -qx "Categories=Development;Electronics;Calculator;" "$desktop" || fail "categories"
icon=$(sed -n 's/^Icon=//p' "$desktop")
exec=$(sed -n 's/^Exec=//p' "$desktop")
[[ -x $usr/bin/$exec ]] || fail "Exec=$exec is not in bin/"

echo "== metainfo"
if appstreamcli validate --no-net --pedantic "$metainfo" >"$work/appstream.log" 2>&1; then
  ok "appstreamcli validate"
else
  fail "appstreamcli validate"
fi
sed 's/^/  /' "$work/appstream.log"
grep -q "<release version=\"$(value ProductVersion)\"" "$metainfo" || fail "the metainfo's release is not the record's"
grep -q "<summary xml:lang=\"ru\">$(value Comments)</summary>" "$metainfo" || fail "Russian summary"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "launchable"

echo "== icons"
for size in 16 32 48 64 128 256; do
  png=$usr/share/icons/hicolor/${size}x$size/apps/$icon.png
  [[ -s $png ]] || { fail "no ${size}x$size icon"; continue; }
  # The PNG header: signature, IHDR length and name, then width and height, big-endian.
  read -r w h < <(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [[ "$w x $h" == "$size x $size" ]] && ok "icon ${size}x$size" || fail "icon ${size}x$size is ${w}x$h"
done

echo "== man page and version"
man=$usr/share/man/man1/baudora.1.gz
gzip -t "$man" || fail "the man page is no gzip file"
zcat "$man" | grep -q '^\.TH BAUDORA 1 ' || fail "the man page has no .TH BAUDORA 1"
if command -v man >/dev/null; then
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$man" 2>&1 >/dev/null)
  [[ -z $warnings ]] && ok "man page renders without warnings" || fail "man page: $warnings"
fi
# The Russian pages: the same page with the NAME line from the catalog.
for page in baudora baudora-table; do
  name=$(zcat "$usr/share/man/ru/man1/$page.1.gz" | sed -n '/^\.SH NAME/{n;p;q}')
  english=$(sed -n '/^\.SH NAME/{n;p;q}' "$source_dir/docs/$page.1")
  [[ $name == "$page \\- "* && $name != "$english" ]] && ok "ru $page: $name" || fail "ru $page's NAME line: $name"
  if command -v man >/dev/null; then
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
      "$usr/share/man/ru/man1/$page.1.gz" 2>&1 >/dev/null)
    [[ -z $warnings ]] || fail "ru $page: $warnings"
  fi
done
version=$("$usr/bin/baudora" --version | head -n 1)
[[ $version == "baudora $(value FileVersion)" ]] && ok "--version: $version" || fail "--version: $version"
grep -q '<html lang="ru">' "$usr/share/baudora/help.html" || fail "help.html is not the Russian page"
grep -q '<html lang="en">' "$usr/share/baudora/help.en.html" || fail "help.en.html is not the English page"

((failures == 0))
