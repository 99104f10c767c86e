#!/usr/bin/env bash
# Builds the Debian package with CPack, lints it, installs it as a user would
# (apt-get install ./baudora_*.deb), runs the installed program through the end-to-end window,
# link and 192-dpi tests, and removes the package again if it was not installed before.
#   package_test.sh <build-dir> <work-dir> <source-dir>
# Exit 77 (skipped) only when a tool is missing or the machine does not let us install packages.
set -uo pipefail
build=$(realpath "$1") work=$2 source=$(realpath "$3")
skip() {
  echo "SKIP: $*"
  exit 77
}
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

for tool in cpack dpkg-deb dpkg-shlibdeps lintian; do
  command -v "$tool" >/dev/null || skip "$tool not installed (scripts/install-deps.sh brings it)"
done

rm -rf "$work" && mkdir -p "$work" || exit 1
work=$(realpath "$work")
echo "== package"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { tail -n 30 "$work/cpack.log"; fail "cpack"; }
debs=("$work"/baudora_*.deb)
((${#debs[@]} == 1)) && [[ -f ${debs[0]} ]] || fail "cpack made no single baudora_*.deb"
deb=${debs[0]}
echo "package: $deb"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# Computed from the libraries the program links, so the X library must be among them.
[[ $depends == *libx11-6* && $depends == *libc6* ]] || fail "Depends does not name the program's libraries"
# fontconfig and FreeType are loaded at run time (dlopen), where dpkg-shlibdeps cannot see them.
[[ $depends == *libfontconfig1* ]] || fail "Depends does not name libfontconfig1, which finds the fonts"
[[ $depends == *libfreetype6* ]] || fail "Depends does not name libfreetype6, which draws the text"
# The window is laid out for Liberation Sans's widths: that face, or one with its widths.
fonts="fonts-liberation2 | fonts-liberation | fonts-croscore"
[[ $depends == *"$fonts"* ]] || fail "Depends does not ask for Liberation Sans or a face with its widths ($fonts)"
# Each alternative is a package of the archive, not a misspelt name that apt would pass over.
if command -v apt-cache >/dev/null && apt-cache show fonts-dejavu-core >/dev/null 2>&1; then
  for package in ${fonts//|/}; do
    apt-cache show "$package" >/dev/null 2>&1 || fail "Depends names $package, which the archive does not have"
  done
else
  echo "note: no package lists, so the fonts' package names were not looked up"
fi
# libsystemd is loaded at About's first use, where dpkg-shlibdeps cannot see it.
recommends=$(dpkg-deb -f "$deb" Recommends)
echo "Recommends: $recommends"
[[ $recommends == *libsystemd0* ]] || fail "Recommends does not name libsystemd0, which About loads"

echo "== lintian"
# Errors and warnings fail; what does not apply is overridden in the package, with the reason.
if ! lintian --fail-on error,warning --info --display-level '>=pedantic' "$deb" >"$work/lintian.log" 2>&1; then
  cat "$work/lintian.log"
  fail "lintian"
fi
grep -v '^running with root' "$work/lintian.log" | sed 's/^/  /'
echo "ok: lintian clean"

echo "== install"
command -v apt-get >/dev/null || skip "no apt-get: the package was built and linted but not installed"
[[ $(id -u) == 0 ]] || skip "not root: the package was built and linted but not installed"
installed_before=0
dpkg-query -W -f='${db:Status-Status}' baudora 2>/dev/null | grep -qx installed && installed_before=1
remove() { ((installed_before)) || dpkg --purge baudora >>"$work/apt.log" 2>&1; }
trap remove EXIT
DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=120 "$deb" \
  >"$work/apt.log" 2>&1 || { tail -n 30 "$work/apt.log"; fail "apt-get install $deb"; }
echo "ok: installed $(dpkg-query -W -f='${Package} ${Version}' baudora)"
[[ $(command -v baudora) == /usr/bin/baudora ]] || fail "baudora is not /usr/bin/baudora"
/usr/bin/baudora --version | head -n 1

echo "== the installed program on an X session"
"$source/tests/e2e/run.sh" /usr/bin/baudora "$work/e2e" test_window test_link test_hidpi || fail "end-to-end tests of the installed program"
