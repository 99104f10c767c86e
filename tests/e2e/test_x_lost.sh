#!/usr/bin/env bash
# The X server dies under the program, on a private session: while the window fades in, while
# the pop-up menu is open, and while a paste from an owner that never finishes is under way.
# Each time the program ends within a second, with status 1 and one line on stderr that says why.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=private_session.sh
source "$E2E_DIR/private_session.sh"

cc -O2 -o "$WORK/xfault" "$E2E_DIR/xfault.c" -lX11 || fail "cannot build xfault"

# kill_server_and_expect_exit WHAT [KILLED_AT_MS]: kills the private X server (unless it died
# at KILLED_AT_MS already) and checks how the program ends.
kill_server_and_expect_exit() {
  local start=${2:-}
  if [[ -z $start ]]; then
    kill -KILL "$PRIVATE_X_PID"
    start=$(now_ms)
  fi
  while alive "$BAUDORA_PID"; do
    (($(now_ms) - start <= 3000)) || fail "$1: the program still runs 3 s after the X server died"
    sleep 0.01
  done
  local took=$(($(now_ms) - start))
  EXIT_STATUS=0
  wait "$BAUDORA_PID" || EXIT_STATUS=$?
  echo "$1: the program ended $took ms after the X server"
  ((took <= 1000)) || fail "$1: the program took $took ms to end"
  expect "$EXIT_STATUS" 1 "$1: exit status"
  expect "$(wc -l <"$WORK/baudora.err")" 1 "$1: lines on stderr"
  grep -q 'lost the connection to the X server' "$WORK/baudora.err" || fail "$1: stderr says $(cat "$WORK/baudora.err")"
  echo "ok: $1: stderr: $(cat "$WORK/baudora.err")"
  private_session_stop
}

step "while the window fades in"
private_session_start
# The watcher kills the server from inside the fade, as soon as it sees the opacity there.
"$WORK/xfault" kill-in-fade "$PRIVATE_X_PID" >"$WORK/watch.out" 2>&1 &
watcher=$!
STARTED_PIDS+=("$watcher")
deadline=$(($(now_ms) + 3000))
until grep -q watching "$WORK/watch.out"; do
  (($(now_ms) < deadline)) || fail "the fade watcher did not start"
  sleep 0.02
done
start_baudora
wait "$watcher" || fail "the fade watcher failed: $(cat "$WORK/watch.out")"
grep 'killed at opacity' "$WORK/watch.out"
kill_server_and_expect_exit "fading" "$(sed -n 's/.* at \([0-9]*\) ms$/\1/p' "$WORK/watch.out")"

step "while the pop-up menu is open"
private_session_start
start_baudora
wait_window
wait_fade_end
click 150 141 3
wait_popup 110
kill_server_and_expect_exit "menu open"

step "while a paste is under way"
private_session_start
"$WORK/xfault" clipboard slow >"$WORK/owner.out" 2>"$WORK/owner.err" &
STARTED_PIDS+=("$!")
deadline=$(($(now_ms) + 3000))
until grep -q owned "$WORK/owner.out"; do
  (($(now_ms) < deadline)) || fail "xfault did not own the clipboard: $(cat "$WORK/owner.err")"
  sleep 0.02
done
start_baudora
wait_window
wait_fade_end
click 221 91
xdotool key ctrl+a ctrl+v
# The owner sends its pieces only while the program takes them.
deadline=$(($(now_ms) + 3000))
until (($(grep -c piece "$WORK/owner.out") >= 2)); do
  (($(now_ms) < deadline)) || fail "the paste did not start"
  sleep 0.02
done
kill_server_and_expect_exit "paste under way"
