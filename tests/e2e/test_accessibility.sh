#!/usr/bin/env bash
# The program as a screen reader meets it, through the real accessibility bus and registry on
# buses of the test's own and the client screen readers are built on (pyatspi): every control by
# its name and role, the clock set through the text interface recomputing as typing does, the
# check box's action, and Tab heard as a focus event.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=atspi_lib.sh
source "$(dirname "$0")/atspi_lib.sh"

start_session_bus
start_a11y_launcher
a11y_switch ScreenReaderEnabled true

step "the main window through pyatspi"
start_baudora
wait_window
wait_fade_end
wait_present BAUDORA true "the program is on the desktop"
$ATSPI_CLIENT program || fail "the client's checks failed"

step "the exit picture ends the program"
click 273 19
wait_exit "$BAUDORA_PID" 5
expect "$EXIT_STATUS" 0 "exit status"
