#!/usr/bin/env bash
# Installs the Debian 12 packages that Baudora needs, in two sets:
#   install-deps.sh run    what building and running the program needs (scripts/run.sh)
#   install-deps.sh [test] that and everything the tests need as well (scripts/test.sh)
# Does nothing (and needs no root) when every package is already installed.
set -euo pipefail

# Building the program and running it.
run_packages=(
  cmake ninja-build g++ pkg-config
  # The X11 backend, the font service, and libpng for the desktop icons that the build makes (and
  # for the headless backend's screenshots, which the configure step always sets up); the static
  # XShape, RandR and Render libraries the program links in come with their -dev packages
  libx11-dev libxext-dev libxrandr-dev libxrender-dev libfreetype-dev libfontconfig-dev libpng-dev
  # The notification area over the session D-Bus (sd-bus)
  libsystemd-dev
  # Fonts: Liberation Sans has the metrics the window was laid out for; DejaVu is the fallback
  fonts-liberation2 fonts-dejavu-core
  # The title's link hands the help page to xdg-open
  xdg-utils
  # The catalogs of the texts in other languages: msgfmt, xgettext, msgmerge (build time only)
  gettext
)

# Testing, on top of the above.
test_packages=(
  # The sanitizer build and its fuzz targets (clang), the format check, GoogleTest
  clang libclang-rt-14-dev clang-format libgtest-dev
  # End-to-end tests: X server, window manager, compositor, tray host, notification daemon, input
  xvfb xauth openbox xcompmgr trayer dunst xdotool imagemagick x11-utils x11-xserver-utils x11-apps
  dbus-daemon dbus-bin xclip procps
  # The first-use test reads the pointer's picture with XFixes
  libxfixes-dev
  # The start-up benchmark: the drawing on a window as DAMAGE reports it, and the instructions
  # of a rate change under callgrind
  libxdamage-dev valgrind
  # Tray hosts of the notification-area tests: a panel with StatusNotifierItems and XEmbed (its
  # settings served by xfconfd), and the icon theme the balloons name their pictures from
  xfce4-panel xfconf adwaita-icon-theme
  # A clipboard manager that takes the copied text at exit (xfsettingsd)
  xfce4-settings
  # Screen readers' side of the AT-SPI bridge: the accessibility bus launcher and registry, a
  # client through pyatspi, and the Orca screen reader (its speech logged, never spoken)
  at-spi2-core python3-pyatspi gir1.2-atspi-2.0 orca
  # GNOME as it ships, headless with its XWayland: the shell, gjs for its notification service,
  # gsettings for its extension list, and the AppIndicator extension (the tray host Ubuntu enables)
  gnome-shell gjs libglib2.0-bin gnome-shell-extension-appindicator
  # Installing: the desktop's validators, the Debian package's tools and its linter, and a
  # Wayland compositor with XWayland for the smoke test under Wayland
  desktop-file-utils appstream dpkg-dev lintian man-db weston xwayland
  # The Windows build: MinGW-w64 cross compilers (x86-64 and x86), Wine to run its tests,
  # GoogleTest's sources to build for MinGW (libgtest-dev has Linux libraries only), and wixl to
  # make the installer, with msitools to read it back
  g++-mingw-w64-x86-64 g++-mingw-w64-i686 wine64 wine googletest wixl msitools
  # The locales the language tests start the program in (generated below)
  locales
)
# Generated once with localedef when the test set is installed.
test_locales=(en_US.UTF-8 ru_RU.UTF-8)

usage() {
  echo "usage: $0 [run|test]" >&2
  echo "  run   what building and running the program needs" >&2
  echo "  test  that and what the tests need (the default)" >&2
  exit 2
}
(($# <= 1)) || usage
locales=()
case "${1:-test}" in
  run) packages=("${run_packages[@]}") ;;
  test)
    packages=("${run_packages[@]}" "${test_packages[@]}")
    locales=("${test_locales[@]}")
    ;;
  *) usage ;;
esac

missing=()
installed=$(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${packages[@]}" 2>/dev/null || true)
for package in "${packages[@]}"; do
  if ! grep -qx "${package} installed" <<<"${installed}"; then
    missing+=("${package}")
  fi
done

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi

if [ "${#missing[@]}" -ne 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

# locale -a names en_US.UTF-8 as en_US.utf8.
for name in "${locales[@]}"; do
  lang=${name%%.*}
  if ! locale -a 2>/dev/null | grep -qix "${lang}\.utf-\?8"; then
    echo "install-deps: generating the locale ${name}"
    "${as_root[@]}" localedef -i "${lang}" -f UTF-8 "${name}"
  fi
done
