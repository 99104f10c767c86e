#!/usr/bin/env bash
# The X11 backend's AT-SPI bridge, driven directly (atspi_driver.cpp), against the real launcher
# and registry on buses of the test's own: quiet without a launcher or while it says off (no
# connection, libsystemd not even loaded, the program's start unchanged); on as soon as a screen
# reader is switched on; the tree, requests and events as pyatspi sees them (atspi_client.py);
# gone from the desktop when switched off; and a frozen registry and accessibility bus that
# block nothing.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=atspi_lib.sh
source "$(dirname "$0")/atspi_lib.sh"

start_session_bus

step "no launcher on the session bus: nothing loaded, nothing connected"
start_atspi_driver
driver ping
wait_driver_match '^pong$' 5 "the driver answers"
no_libsystemd "$DRIVER_PID" "the driver without a launcher"
stop_atspi_driver
grep -q '^listening true' "$DRIVER_LOG" && fail "the driver listened without a launcher"

step "the launcher says off: nothing loaded, nothing connected"
start_a11y_launcher
start_atspi_driver
driver ping
wait_driver_match '^pong$' 5 "the driver answers"
no_libsystemd "$DRIVER_PID" "the driver while off"
expect "$(a11y_names_of "$DRIVER_PID")" "" "the driver's connections to the accessibility bus"
start_baudora
wait_window
no_libsystemd "$BAUDORA_PID" "the program while off"
expect "$(a11y_names_of "$BAUDORA_PID")" "" "the program's connections to the accessibility bus"
kill -TERM "$BAUDORA_PID"
wait_exit "$BAUDORA_PID" 5

step "a screen reader is switched on while the driver runs: it joins the desktop"
a11y_switch ScreenReaderEnabled true
wait_driver_match '^listening true$' 10 "the driver listens"
wait_present atspi-driver true "the driver is on the desktop"

step "the tree, requests and events through pyatspi"
read -r _ x y < <(grep '^moved ' "$DRIVER_LOG" | tail -n 1 || echo "moved 200 150")
$ATSPI_CLIENT driver "$DRIVER_IN" "${x:-200}" "${y:-150}" || fail "the client's checks failed"

step "an id that is not there answers UnknownObject"
unique=$(a11y_names_of "$DRIVER_PID" | head -n 1)
[[ -n $unique ]] || fail "the driver has no name on the accessibility bus"
answer=$(dbus-send --bus="$A11Y_ADDRESS" --print-reply --dest="$unique" /org/a11y/atspi/accessible/999 \
  org.a11y.atspi.Accessible.GetRole 2>&1 || true)
[[ $answer == *org.freedesktop.DBus.Error.UnknownObject* ]] || fail "answer for a missing id: $answer"
echo "ok: UnknownObject for a missing id"

step "the cache that clients ask a new application for answers, empty"
# libatspi asks for it when the application joins, and warns when it is missing.
answer=$(dbus-send --bus="$A11Y_ADDRESS" --print-reply --dest="$unique" /org/a11y/atspi/cache \
  org.a11y.atspi.Cache.GetItems 2>&1 || true)
[[ $(tr -s ' \n' ' ' <<<"$answer") == *"array [ ]"* ]] || fail "GetItems answered: $answer"
echo "ok: GetItems answers an empty array"

step "switched off: the driver leaves the desktop and the accessibility bus"
# The launcher turns IsEnabled on with the screen reader: both go off.
a11y_switch ScreenReaderEnabled false
a11y_switch IsEnabled false
wait_driver_match '^listening false$' 10 "the driver stops listening"
wait_present atspi-driver false "the driver is gone from the desktop"
expect "$(a11y_names_of "$DRIVER_PID")" "" "the driver's connections to the accessibility bus"

step "switched on again (IsEnabled this time): back on the desktop"
a11y_switch IsEnabled true
wait_driver_match '^listening true$' 10 "the driver listens again" 2
wait_present atspi-driver true "the driver is on the desktop again"

step "the accessibility bus dies and a new one comes: the driver joins the new desktop"
# The launcher ends with its bus; a screen reader starting again brings a new launcher and bus.
kill -TERM "$A11Y_BUS_PID"
wait_driver_match '^listening false$' 10 "the driver stops listening" 2
start_a11y_launcher
a11y_switch ScreenReaderEnabled true
wait_driver_match '^listening true$' 10 "the driver listens on the new bus" 3
wait_present atspi-driver true "the driver is on the new desktop"

step "a frozen registry and accessibility bus block nothing"
registry_pid=$(a11y_bus_pid org.a11y.atspi.Registry)
[[ -n $registry_pid ]] || fail "no registry on the accessibility bus"
STARTED_PIDS+=("$registry_pid")
kill -STOP "$registry_pid" "$A11Y_BUS_PID"
# Events pile up behind a bus that reads nothing: far more than a socket holds.
start=$(now_ms)
driver flood 3000
driver ping
wait_driver_match '^pong$' 2 "the driver answers while the bus is frozen" 2
echo "answered in $(($(now_ms) - start)) ms"
window=$(awk '/^ready / {print $2}' "$DRIVER_LOG" | tail -n 1)
xdotool windowmove "$window" 420 300
wait_driver_match '^moved 420 300$' 3 "the driver's window moved"
wait_screen_colour 430 310 006060 8 "the driver's window is painted where it moved"
kill -CONT "$registry_pid" "$A11Y_BUS_PID"
driver ping
wait_driver_match '^pong$' 2 "the driver answers after the thaw" 3
stop_atspi_driver
