#!/usr/bin/env bash
# Helpers of the end-to-end tests, sourced by each tests/e2e/test_*.sh after `set -euo pipefail`.
# run.sh exports BAUDORA (the program), OUT (where logs and screenshots go) and DISPLAY (a
# session with a window manager and a compositor). Sourcing makes a work folder and installs
# an EXIT trap that ends every program the test started and removes the folder, pass or fail.
# The functions on the window (clicks, pixels, the clipboard, pop-ups...) are in x_helpers.sh.

# shellcheck disable=SC2034 # SOURCE_DIR is for the tests
: "${BAUDORA:?run through tests/e2e/run.sh}" "${OUT:?}" "${DISPLAY:?}"

E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
SOURCE_DIR=$(cd "$E2E_DIR/../.." && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/baudora-e2e.XXXXXX")
STARTED_PIDS=()

# shellcheck source=x_helpers.sh
source "$E2E_DIR/x_helpers.sh"

e2e_cleanup() {
  local status=$? pid
  for pid in "${STARTED_PIDS[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
  for pid in "${STARTED_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$WORK"
  exit "$status"
}
trap e2e_cleanup EXIT
# A signal (the runner's time limit, a closed pipe) ends the test through the same clean-up.
trap 'exit 143' TERM INT HUP PIPE

# ---- programs -------------------------------------------------------------------------------

# The helper that paints the desktop, built once per test.
cc -O2 -o "$WORK/xbackdrop" "$E2E_DIR/xbackdrop.c" -lX11 || fail "cannot build xbackdrop"
"$WORK/xbackdrop" "$BACKDROP" || fail "cannot paint the desktop"
# The pointer away from where the window will be, so that no hint pops up on its own.
xdotool mousemove 5 5

# spawn NAME COMMAND...: starts a helper in the background, output in WORK/NAME.log; sets
# SPAWNED to its pid. It ends with the test.
spawn() {
  local name=$1
  shift
  "$@" >"$WORK/$name.log" 2>&1 &
  SPAWNED=$!
  STARTED_PIDS+=("$SPAWNED")
}

# bus_has_owner NAME: whether NAME has an owner on the session bus.
bus_has_owner() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}

# start_baudora [env assignments...]: starts the program in the background; BAUDORA_PID. The
# window's language is the original one (C.UTF-8) unless the assignments choose another.
start_baudora() {
  env -u LANGUAGE -u LC_MESSAGES LC_ALL=C.UTF-8 "$@" "$BAUDORA" >"$WORK/baudora.out" 2>"$WORK/baudora.err" &
  BAUDORA_PID=$!
  STARTED_PIDS+=("$BAUDORA_PID")
}

# wait_window: waits (up to 10 s) until the program's window BAUDORA is viewable; sets WIN (decimal
# id) and WIN_X, WIN_Y (screen position of its client area).
wait_window() {
  local deadline=$(($(now_ms) + 10000)) id pid
  while :; do
    alive "$BAUDORA_PID" || fail "the program ended before its window showed"
    for id in $(xdotool search --onlyvisible --name '^BAUDORA$' 2>/dev/null || true); do
      pid=$(xprop -id "$id" -notype _NET_WM_PID 2>/dev/null) || continue
      if [[ ${pid##* = } == "$BAUDORA_PID" ]]; then
        WIN=$id
        window_origin
        return 0
      fi
    done
    (($(now_ms) < deadline)) || fail "no window BAUDORA within 10 s"
    sleep 0.02
  done
}
