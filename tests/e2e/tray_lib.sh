#!/usr/bin/env bash
# Helpers of the notification-area tests, sourced after lib.sh: the tray hosts (xfce4-panel for
# StatusNotifierItems and XEmbed, trayer for XEmbed alone), the notification servers (dunst, and
# fake_notifier that never ends its notifications), a log of what the session bus carries, and
# the backend's driver. Everything started here ends with the test (lib.sh's EXIT trap).
#
# The session bus starts no service on demand (session-bus.conf): each service is started here
# with its own configuration, and readiness is its name on the bus or its X selection.

# shellcheck disable=SC2034 # the variables set here are for the tests

cc -O2 -o "$WORK/xwait" "$E2E_DIR/xwait.c" -lX11 || fail "cannot build xwait"
cc -O2 -o "$WORK/xkeyprobe" "$E2E_DIR/xkeyprobe.c" -lX11 || fail "cannot build xkeyprobe"

readonly NOTIFICATIONS=org.freedesktop.Notifications WATCHER=org.kde.StatusNotifierWatcher

# A failure also shows what the helpers said last.
fail() {
  echo "FAIL: $*" >&2
  local log
  for log in "$WORK"/{dunst,fake,panel,trayer,driver}.log "$WORK/baudora.err"; do
    [[ -s $log ]] && { echo "--- $(basename "$log"):"; tail -n 15 "$log"; } >&2
  done
  if [[ -s ${BUS_LOG:-} ]]; then
    echo "--- the last calls, answers and signals on the bus:" >&2
    grep -E '^(method|signal|error)' "$BUS_LOG" | grep -vE 'member=(Hello|NameHasOwner|NameAcquired|NameLost)$' |
      sed -E 's/ time=[0-9.]+//; s/ serial=[0-9]+//' | tail -n 20 >&2
  fi
  exit 1
}

# stop_pid PID: ends a helper this test started and waits for it.
stop_pid() {
  kill -TERM "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

# ---- the session bus ------------------------------------------------------------------------

# wait_bus_name NAME [SECONDS]: until NAME has an owner on the session bus.
wait_bus_name() {
  local deadline=$(($(now_ms) + ${2:-10} * 1000))
  until bus_has_owner "$1"; do
    (($(now_ms) < deadline)) || fail "nobody took $1 on the bus within ${2:-10} s"
    sleep 0.02
  done
}

# start_bus_log: records everything on the session bus into WORK/bus.log (BUS_LOG), from the
# moment it returns.
start_bus_log() {
  BUS_LOG=$WORK/bus.log
  spawn bus dbus-monitor --session
  local deadline=$(($(now_ms) + 5000))
  # A monitor first loses its own unique name: then it sees everything.
  until grep -q 'member=NameLost' "$BUS_LOG" 2>/dev/null; do
    (($(now_ms) < deadline)) || fail "dbus-monitor did not start"
    sleep 0.02
  done
}

# bus_log_ms PATTERN: when (ms, the bus monitor's clock) the last message matching the extended
# regex went over the bus.
bus_log_ms() { grep -E -- "$1" "$BUS_LOG" | tail -n 1 | sed -E 's/.* time=([0-9]+)\.([0-9]{3}).*/\1\2/'; }

# bus_log_count PATTERN: how many lines of the bus log match the extended regex.
bus_log_count() { grep -cE -- "$1" "$BUS_LOG" || true; }

# wait_bus_log PATTERN MINIMUM SECONDS WHAT: until at least MINIMUM lines match.
wait_bus_log() {
  local deadline=$(($(now_ms) + $3 * 1000))
  while (($(bus_log_count "$1") < $2)); do
    (($(now_ms) < deadline)) || fail "$4: not on the bus within $3 s"
    sleep 0.02
  done
  echo "ok: $4"
}

# last_notify FIELD: a field of the last Notify call on the bus: 1 application, 2 replaced id,
# 3 icon, 4 summary, 5 body (newlines kept), 6 actions (one line, space-separated), 8 timeout.
last_notify() {
  awk -v want="$1" '
    /member=Notify$/ { field = 0; depth = 0; inside = 1; actions = ""; delete value; next }
    /^(method|signal|error)/ { inside = 0 }
    !inside { next }
    depth == 0 && /^   (string|uint32|int32) / {
      ++field
      line = $0
      sub(/^   (string|uint32|int32) /, "", line)
      value[field] = line
      continue_string = (line ~ /^"/ && line !~ /^".*"$/) || line == "\""
      next
    }
    depth == 0 && continue_string { value[field] = value[field] "\n" $0; if ($0 ~ /"$/) continue_string = 0; next }
    /^   array \[/ { ++depth; ++field; next }
    depth > 0 && /^   \]/ { --depth; next }
    depth > 0 && field == 6 && /^      string / { s = $0; sub(/^      string "/, "", s); sub(/"$/, "", s); actions = actions (actions == "" ? "" : " ") s; value[6] = actions }
    END {
      v = value[want]
      if (v ~ /^"/) { sub(/^"/, "", v); sub(/"$/, "", v) }
      printf "%s", v
    }' "$BUS_LOG"
}

# ---- notification servers -------------------------------------------------------------------

# start_dunst: dunst with the tests' configuration; DUNST_PID.
start_dunst() {
  spawn dunst dunst -verbosity info -config "$E2E_DIR/dunstrc"
  DUNST_PID=$SPAWNED
  wait_bus_name "$NOTIFICATIONS"
}

# bubbles: how many notifications dunst shows (never call it while dunst is stopped).
bubbles() { dunstctl count displayed; }

# wait_bubbles N: until dunst shows N notifications.
wait_bubbles() {
  local deadline=$(($(now_ms) + 10000))
  until [[ $(bubbles) == "$1" ]]; do
    (($(now_ms) < deadline)) || fail "dunst shows $(bubbles) notifications, expected $1"
    sleep 0.02
  done
  echo "ok: $1 bubble(s) shown"
}

# bubble_geometry: sets BUBBLE_X, BUBBLE_Y, BUBBLE_W, BUBBLE_H of dunst's visible window.
bubble_geometry() {
  local deadline=$(($(now_ms) + 3000)) id info
  while :; do
    for id in $(xdotool search --onlyvisible --classname '^Dunst$' 2>/dev/null || true); do
      info=$(xwininfo -id "$id" 2>/dev/null) || continue
      BUBBLE_X=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")
      BUBBLE_Y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
      BUBBLE_W=$(awk '/Width:/ {print $2}' <<<"$info")
      BUBBLE_H=$(awk '/Height:/ {print $2}' <<<"$info")
      ((BUBBLE_W > 10)) && return 0
    done
    (($(now_ms) < deadline)) || fail "no dunst bubble on the screen"
    sleep 0.02
  done
}

# click_bubble: a left click in the middle of the bubble.
click_bubble() {
  bubble_geometry
  echo "bubble: ${BUBBLE_W}x$BUBBLE_H+$BUBBLE_X+$BUBBLE_Y"
  xdotool mousemove $((BUBBLE_X + BUBBLE_W / 2)) $((BUBBLE_Y + BUBBLE_H / 2)) click 1
  xdotool mousemove 300 700
}

# start_fake_notifier MODE [MS]: fake_notifier (see fake_notifier.c); its log is FAKE_LOG.
start_fake_notifier() {
  cc -O2 -o "$WORK/fake_notifier" "$E2E_DIR/fake_notifier.c" -lsystemd || fail "cannot build fake_notifier"
  FAKE_LOG=$WORK/fake.log
  spawn fake "$WORK/fake_notifier" "$@"
  FAKE_PID=$SPAWNED
  wait_bus_name "$NOTIFICATIONS"
}

# wait_fake_line REGEX SECONDS WHAT
wait_fake_line() {
  local deadline=$(($(now_ms) + $2 * 1000))
  until grep -qE -- "$1" "$FAKE_LOG"; do
    (($(now_ms) < deadline)) || fail "$3: fake_notifier logged no '$1' within $2 s"
    sleep 0.02
  done
  echo "ok: $3"
}

# ---- tray hosts ------------------------------------------------------------------------------

# start_xfce_panel: xfce4-panel with a panel along the top holding the notification area alone,
# its settings under a private XDG_CONFIG_HOME (served by an xfconfd started for it); returns
# once it owns the StatusNotifierWatcher and the XEmbed tray selection. PANEL_PID.
start_xfce_panel() {
  local config=$WORK/xdg-config
  mkdir -p "$config/xfce4/xfconf/xfce-perchannel-xml" "$WORK/xdg-cache"
  cp "$E2E_DIR/xfce4-panel.xml" "$config/xfce4/xfconf/xfce-perchannel-xml/xfce4-panel.xml"
  if ! bus_has_owner org.xfce.Xfconf; then
    local xfconfd
    xfconfd=$(sed -n 's/^Exec=//p' /usr/share/dbus-1/services/org.xfce.Xfconf.service)
    [[ -x $xfconfd ]] || fail "no xfconfd"
    spawn xfconfd env XDG_CONFIG_HOME="$config" "$xfconfd"
    wait_bus_name org.xfce.Xfconf
  fi
  spawn panel env XDG_CONFIG_HOME="$config" XDG_CACHE_HOME="$WORK/xdg-cache" NO_AT_BRIDGE=1 xfce4-panel
  PANEL_PID=$SPAWNED
  wait_bus_name "$WATCHER" 20
  "$WORK/xwait" owner _NET_SYSTEM_TRAY_S0 20 || fail "xfce4-panel did not take the XEmbed tray"
}

# stop_xfce_panel: ends the panel (and its plugin process) and waits until the watcher is gone.
stop_xfce_panel() {
  xfce4-panel --quit >/dev/null 2>&1 || stop_pid "$PANEL_PID"
  wait "$PANEL_PID" 2>/dev/null || true
  local deadline=$(($(now_ms) + 5000))
  while bus_has_owner "$WATCHER"; do
    (($(now_ms) < deadline)) || fail "the watcher is still there after the panel quit"
    sleep 0.02
  done
}

# start_trayer: trayer at the bottom right, an XEmbed tray only. TRAYER_PID.
start_trayer() {
  spawn trayer trayer --edge bottom --align right --widthtype request --height 28 --transparent false \
    --tint 0xE0E0E0 --SetDockType true --SetPartialStrut false
  TRAYER_PID=$SPAWNED
  "$WORK/xwait" owner _NET_SYSTEM_TRAY_S0 20 || fail "trayer did not take the XEmbed tray"
}

# ---- icons ----------------------------------------------------------------------------------

# sni_items: the items the watcher holds, one "busname/path" a line.
sni_items() {
  dbus-send --session --print-reply --dest="$WATCHER" /StatusNotifierWatcher org.freedesktop.DBus.Properties.Get \
    string:"$WATCHER" string:RegisteredStatusNotifierItems 2>/dev/null | sed -n 's/^ *string "\(.*\)"$/\1/p'
}

# wait_sni_count N [SECONDS]: until the watcher holds N items (10 s at most by default).
wait_sni_count() {
  local deadline=$(($(now_ms) + ${2:-10} * 1000)) count
  while :; do
    count=$(sni_items | grep -c . || true)
    ((count == $1)) && { echo "ok: $1 item(s) in the watcher"; return 0; }
    (($(now_ms) < deadline)) || fail "the watcher holds $count items, expected $1"
    sleep 0.02
  done
}

# sni_property ITEM NAME: dbus-send's print of a property of an item (busname/path, or
# busname@/path as GNOME's AppIndicator extension lists them).
sni_property() {
  local service=${1%%/*} path=/${1#*/}
  [[ $1 == *@/* ]] && service=${1%%@*} path=${1#*@}
  dbus-send --session --print-reply --dest="$service" "$path" org.freedesktop.DBus.Properties.Get \
    string:org.kde.StatusNotifierItem "string:$2"
}

# sni_value ITEM NAME: a property of an item, its value alone (a string, path, number or boolean).
sni_value() {
  sni_property "$1" "$2" | sed -n 's/^ *variant *\(string\|object path\|int32\|uint32\|boolean\) "\{0,1\}\([^"]*\)"\{0,1\}$/\2/p'
}

# embedded_icons: the visible icon windows (XEmbed) of the program or the driver.
embedded_icons() { xdotool search --onlyvisible --classname '^baudora-tray$' 2>/dev/null || true; }

# wait_embedded_count N
wait_embedded_count() {
  local deadline=$(($(now_ms) + 10000)) count
  while :; do
    count=$(embedded_icons | grep -c . || true)
    ((count == $1)) && { echo "ok: $1 icon window(s) docked"; return 0; }
    (($(now_ms) < deadline)) || fail "$count icon windows docked, expected $1"
    sleep 0.02
  done
}

# colour_count FILE RRGGBB TOLERANCE: pixels of a picture within TOLERANCE of the colour.
colour_count() {
  convert "$1" -fuzz "$3%" -fill black +opaque "#$2" -fill white -opaque "#$2" -format '%[fx:int(w*h*mean+0.5)]' info:
}

# ---- the backend's driver -------------------------------------------------------------------

# start_driver: the notification-area driver (tray_driver.cpp) with its own owner window;
# commands go in with `driver COMMAND...`, its answers and events land in DRIVER_LOG.
start_driver() {
  DRIVER=$(dirname "$BAUDORA")/baudora_tray_driver
  [[ -x $DRIVER ]] || fail "no driver at $DRIVER"
  DRIVER_LOG=$WORK/driver.log
  mkfifo "$WORK/driver.in"
  "$DRIVER" <"$WORK/driver.in" >"$DRIVER_LOG" 2>"$WORK/driver.err" &
  DRIVER_PID=$!
  STARTED_PIDS+=("$DRIVER_PID")
  exec {DRIVER_FD}>"$WORK/driver.in"
  local deadline=$(($(now_ms) + 5000))
  until grep -q '^ready' "$DRIVER_LOG"; do
    alive "$DRIVER_PID" || fail "the driver ended: $(cat "$WORK/driver.err")"
    (($(now_ms) < deadline)) || fail "the driver did not start"
    sleep 0.02
  done
}

driver() { printf '%s\n' "$*" >&"$DRIVER_FD"; }

# wait_driver LINE SECONDS: until the driver printed exactly LINE (once more than before: the
# count of such lines must reach MINIMUM, default 1).
wait_driver() {
  local deadline=$(($(now_ms) + $2 * 1000)) minimum=${3:-1}
  while (($(grep -cxF -- "$1" "$DRIVER_LOG" || true) < minimum)); do
    alive "$DRIVER_PID" || fail "the driver ended: $(cat "$WORK/driver.err")"
    (($(now_ms) < deadline)) || fail "the driver did not print '$1' within $2 s"
    sleep 0.02
  done
  echo "ok: driver: $1"
}
