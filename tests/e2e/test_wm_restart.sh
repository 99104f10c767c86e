#!/usr/bin/env bash
# The window manager and the compositor die and come back, on a private session. Through it all
# the window keeps its place, its rounded see-through shape and its opacity, and goes on
# answering.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=private_session.sh
source "$E2E_DIR/private_session.sh"

FOSC=(221 91)

# session_pid NAME: the pid of a program the private session started.
session_pid() {
  local pid
  while read -r pid; do
    [[ $(ps -o comm= -p "$pid" 2>/dev/null) == "$1" ]] && { echo "$pid"; return 0; }
  done <"$PRIVATE_SESSION_DIR/pids"
  fail "the private session runs no $1"
}

# same_window WHEN composited|plain: the window is where it was, as translucent as it was (opaque
# white without a compositor), see-through at its corners, and it answers: the clock box reads
# as before.
same_window() {
  window_origin
  expect "$WIN_X,$WIN_Y" "$X0,$Y0" "$1: position"
  expect "$(opacity)" "$OPACITY_230" "$1: opacity property"
  if [[ $2 == composited ]]; then
    wait_screen_colour $((WIN_X + 150)) $((WIN_Y + 141)) "$(blend FFFFFF "$BACKDROP" 230)" 3 "$1: body colour"
  else
    # Unredirected, the window's content is gone from the server: the program draws it again
    # when the server reports it exposed.
    wait_screen_colour $((WIN_X + 150)) $((WIN_Y + 141)) FFFFFF 3 "$1: body colour"
  fi
  local corner x y
  for corner in "0 0" "296 224"; do
    read -r x y <<<"$corner"
    wait_screen_colour $((WIN_X + x)) $((WIN_Y + y)) "$BACKDROP" 2 "$1: see-through at corner $x,$y"
  done
  local start
  start=$(now_ms)
  expect "$(read_text "${FOSC[@]}")" 4000000 "$1: clock box"
  echo "ok: $1: answered in $(($(now_ms) - start)) ms"
}

private_session_start
start_baudora
wait_window
wait_fade_end
X0=$WIN_X Y0=$WIN_Y
same_window "at start" composited

step "the window manager dies"
wm=$(session_pid openbox)
kill -KILL "$wm"
deadline=$(($(now_ms) + 3000))
while alive "$wm"; do
  (($(now_ms) < deadline)) || fail "openbox did not die"
  sleep 0.02
done
# Without it the window sits on the root, where the frame put it.
deadline=$(($(now_ms) + 3000))
until [[ $(xwininfo -id "$WIN" -tree | awk '/Parent window id:/ {print $4}') == "$(xwininfo -root | awk '/Window id:/ {print $4}')" ]]; do
  (($(now_ms) < deadline)) || fail "the window was not given back to the root"
  sleep 0.02
done
same_window "without a window manager" composited

step "a new window manager"
openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
STARTED_PIDS+=("$!")
"$PRIVATE_SESSION_DIR/xwait" owner WM_S0 20 || fail "the new openbox did not take WM_S0"
same_window "under the new window manager" composited

step "the compositor dies"
cm=$(session_pid xcompmgr)
kill -KILL "$cm"
deadline=$(($(now_ms) + 3000))
while alive "$cm"; do
  (($(now_ms) < deadline)) || fail "xcompmgr did not die"
  sleep 0.02
done
same_window "without a compositor" plain

step "a new compositor"
xcompmgr -n >"$WORK/xcompmgr.log" 2>&1 &
STARTED_PIDS+=("$!")
"$PRIVATE_SESSION_DIR/xwait" owner _NET_WM_CM_S0 20 || fail "the new xcompmgr did not take _NET_WM_CM_S0"
same_window "under the new compositor" composited

kill -TERM "$BAUDORA_PID"
wait_exit "$BAUDORA_PID" 5
