#!/usr/bin/env bash
# A second X session of a test's own, for faults that must not reach the shared one: its X
# server killed, its window manager or compositor killed and restarted, its root properties
# spoiled. Sourced by a test after lib.sh.
#
# private_session_start: starts Xvfb, a bus, openbox and xcompmgr as session.sh does, points
# DISPLAY at it (the shared display stays in SHARED_DISPLAY), paints the desktop and sets
# PRIVATE_X_PID. private_session_stop ends it and returns to the shared display; the test's exit
# ends it too.

PRIVATE_SESSION_DIR=""
SHARED_DISPLAY=$DISPLAY
SHARED_BUS=${DBUS_SESSION_BUS_ADDRESS:-}

private_session_stop() {
  [[ -n $PRIVATE_SESSION_DIR ]] || return 0
  bash "$E2E_DIR/session.sh" stop "$PRIVATE_SESSION_DIR"
  PRIVATE_SESSION_DIR=""
  export DISPLAY=$SHARED_DISPLAY DBUS_SESSION_BUS_ADDRESS=$SHARED_BUS
}

private_session_start() {
  private_session_stop
  local exports
  exports=$(bash "$E2E_DIR/session.sh" start) || fail "the private X session did not start"
  eval "$exports"
  PRIVATE_SESSION_DIR=$BAUDORA_SESSION_DIR
  # session.sh starts the X server first.
  PRIVATE_X_PID=$(head -n 1 "$PRIVATE_SESSION_DIR/pids")
  "$WORK/xbackdrop" "$BACKDROP" || fail "cannot paint the private desktop"
  xdotool mousemove 5 5
  echo "private session on $DISPLAY"
}

# The lib's clean-up runs after ours, with the test's exit status.
trap '_status=$?; private_session_stop; (exit "$_status"); e2e_cleanup' EXIT
