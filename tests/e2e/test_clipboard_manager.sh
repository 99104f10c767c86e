#!/usr/bin/env bash
# Copy, close, paste: with the desktop's clipboard manager running (xfsettingsd, which takes the
# text handed over at exit through CLIPBOARD_MANAGER / SAVE_TARGETS), the copied result outlives
# the program. Without a manager the program ends at once, as before. The manager changes the
# session's settings (keyboard, fonts), so it runs on a private session.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=private_session.sh
source "$E2E_DIR/private_session.sh"

RESULT=(136 114) CLOSE=(273 19)
cc -O2 -o "$WORK/xwait" "$E2E_DIR/xwait.c" -lX11 || fail "cannot build xwait"

# copy_result_and_close: starts the program, copies the result box (Ctrl+A, Ctrl+C) and ends it
# with the close picture; RESULT_TEXT is what was copied.
copy_result_and_close() {
  start_baudora
  wait_window
  wait_fade_end
  RESULT_TEXT=$(read_text "${RESULT[@]}")
  [[ -n $RESULT_TEXT ]] || fail "nothing copied"
  click "${CLOSE[@]}"
  wait_exit "$BAUDORA_PID" 5
  expect "$EXIT_STATUS" 0 "exit status"
}

step "no clipboard manager: the program ends at once, the text goes with it"
private_session_start
copy_result_and_close
expect "$(xclip -o -selection clipboard 2>/dev/null || true)" "" "clipboard after the exit"

step "xfsettingsd keeps the copied result after the exit"
config=$WORK/xdg-config
mkdir -p "$config"
xfconfd=$(sed -n 's/^Exec=//p' /usr/share/dbus-1/services/org.xfce.Xfconf.service)
[[ -x $xfconfd ]] || fail "no xfconfd"
env XDG_CONFIG_HOME="$config" "$xfconfd" >"$WORK/xfconfd.log" 2>&1 &
STARTED_PIDS+=($!)
deadline=$(($(now_ms) + 10000))
until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
  org.freedesktop.DBus.NameHasOwner string:org.xfce.Xfconf 2>/dev/null | grep -q 'boolean true'; do
  (($(now_ms) < deadline)) || fail "xfconfd did not start"
  sleep 0.02
done
env XDG_CONFIG_HOME="$config" NO_AT_BRIDGE=1 xfsettingsd --no-daemon --disable-wm-check >"$WORK/xfsettingsd.log" 2>&1 &
STARTED_PIDS+=($!)
"$WORK/xwait" owner CLIPBOARD_MANAGER 20 || fail "xfsettingsd did not take CLIPBOARD_MANAGER"
copy_result_and_close
expect "$(xclip -o -selection clipboard 2>/dev/null || true)" "$RESULT_TEXT" "clipboard after the exit"
