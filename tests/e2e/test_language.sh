#!/usr/bin/env bash
# The program started under an English locale on a real X session, as a desktop session starts
# it (LANG, and LANGUAGE as GNOME sets it): a screen reader meets every control by its English
# name and hears no Cyrillic. The build tree's catalogs serve it uninstalled.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=atspi_lib.sh
source "$(dirname "$0")/atspi_lib.sh"

locale -a | grep -qix 'en_US\.utf-\?8' || fail "the locale en_US.UTF-8 is not installed: run scripts/install-deps.sh test"

start_session_bus
start_a11y_launcher
a11y_switch ScreenReaderEnabled true

step "the window under LANG=en_US.UTF-8, LANGUAGE=en"
start_baudora LC_ALL= LANG=en_US.UTF-8 LANGUAGE=en
wait_window
wait_fade_end
wait_present BAUDORA true "the program is on the desktop"
$ATSPI_CLIENT english || fail "the client's checks failed"

step "the exit picture ends the program"
click 273 19
wait_exit "$BAUDORA_PID" 5
expect "$EXIT_STATUS" 0 "exit status"
