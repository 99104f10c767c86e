#!/usr/bin/env bash
# Helpers of the screen-reader tests, sourced after lib.sh: a session bus of the test's own with
# the accessibility bus launcher (at-spi-bus-launcher, which starts the accessibility bus; the
# registry starts on it when an application embeds itself), the switch that says an assistive
# technology is on, the bridge's driver, and the pyatspi client (atspi_client.py). Everything
# started here ends with the test (lib.sh's EXIT trap).

# shellcheck disable=SC2034 # the variables set here are for the tests

readonly A11Y_LAUNCHER=/usr/libexec/at-spi-bus-launcher
ATSPI_CLIENT="/usr/bin/python3 $E2E_DIR/atspi_client.py"

# start_session_bus: a session bus of this test alone (DBUS_SESSION_BUS_ADDRESS), like the shared
# one: it starts nothing on demand.
start_session_bus() {
  mkfifo "$WORK/bus-address"
  dbus-daemon --config-file="$E2E_DIR/session-bus.conf" --nofork --nopidfile --print-address=3 \
    3>"$WORK/bus-address" >"$WORK/session-bus.log" 2>&1 &
  STARTED_PIDS+=("$!")
  local address
  read -r -t 10 address <"$WORK/bus-address" || fail "the test's session bus did not start"
  export DBUS_SESSION_BUS_ADDRESS=$address
}

# start_a11y_launcher: the launcher on the test's session bus, its accessibility bus under WORK,
# not announced on the shared display (no DISPLAY); returns once it owns org.a11y.Bus, with
# A11Y_ADDRESS set, LAUNCHER_PID and A11Y_BUS_PID.
start_a11y_launcher() {
  mkdir -p "$WORK/runtime"
  chmod 700 "$WORK/runtime"
  spawn launcher env -u DISPLAY XDG_RUNTIME_DIR="$WORK/runtime" GSETTINGS_BACKEND=memory \
    "$A11Y_LAUNCHER" --launch-immediately
  LAUNCHER_PID=$SPAWNED
  local deadline=$(($(now_ms) + 10000))
  until bus_has_owner org.a11y.Bus; do
    (($(now_ms) < deadline)) || fail "the launcher did not take org.a11y.Bus"
    sleep 0.02
  done
  # The launcher's bus outlives a launcher that is killed: it ends with the test too.
  A11Y_BUS_PID=$(pgrep -P "$LAUNCHER_PID" -x dbus-daemon | head -n 1)
  [[ -n $A11Y_BUS_PID ]] || fail "the launcher started no accessibility bus"
  STARTED_PIDS+=("$A11Y_BUS_PID")
  A11Y_ADDRESS=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
    org.a11y.Bus.GetAddress | tr -d ' ')
  [[ $A11Y_ADDRESS == unix:* ]] || fail "no accessibility bus address: '$A11Y_ADDRESS'"
}

# a11y_switch PROPERTY true|false: IsEnabled or ScreenReaderEnabled, as a desktop's settings do.
a11y_switch() {
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
    string:org.a11y.Status "string:$1" "variant:boolean:$2" >/dev/null || fail "cannot set $1"
}

# a11y_bus_pid NAME: the process owning a name on the accessibility bus.
a11y_bus_pid() {
  dbus-send --bus="$A11Y_ADDRESS" --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.GetConnectionUnixProcessID "string:$1" 2>/dev/null | awk '{print $2}'
}

# a11y_names_of PID: the unique names that process has on the accessibility bus.
a11y_names_of() {
  local name
  for name in $(dbus-send --bus="$A11Y_ADDRESS" --print-reply=literal --dest=org.freedesktop.DBus \
    /org/freedesktop/DBus org.freedesktop.DBus.ListNames | tr -s ' ' '\n' | grep '^:'); do
    [[ $(a11y_bus_pid "$name") == "$1" ]] && echo "$name"
  done
  return 0
}

# wait_present NAME true|false WHAT: until the application is (or is not) on the desktop.
wait_present() {
  local deadline=$(($(now_ms) + 10000)) now
  while :; do
    now=false
    $ATSPI_CLIENT present "$1" 2>/dev/null && now=true
    [[ $now == "$2" ]] && { echo "ok: $3"; return 0; }
    (($(now_ms) < deadline)) || fail "$3: the desktop shows $1: $now"
    sleep 0.1
  done
}

# no_libsystemd PID WHAT: the process has not loaded libsystemd.
no_libsystemd() {
  if grep -q 'libsystemd' "/proc/$1/maps"; then fail "$2: libsystemd is loaded"; fi
  echo "ok: $2: libsystemd is not loaded"
}

# start_atspi_driver: the bridge's driver (atspi_driver.cpp); commands go in with
# `driver COMMAND...`, its answers land in DRIVER_LOG. Sets DRIVER_PID, DRIVER_IN.
start_atspi_driver() {
  local driver
  driver=$(dirname "$BAUDORA")/baudora_atspi_driver
  [[ -x $driver ]] || fail "no driver at $driver"
  DRIVER_LOG=$WORK/driver.log
  DRIVER_IN=$WORK/driver.in
  [[ -p $DRIVER_IN ]] || mkfifo "$DRIVER_IN"
  : >"$DRIVER_LOG"
  "$driver" <"$DRIVER_IN" >"$DRIVER_LOG" 2>"$WORK/driver.err" &
  DRIVER_PID=$!
  STARTED_PIDS+=("$DRIVER_PID")
  exec {DRIVER_FD}>"$DRIVER_IN"
  wait_driver_match '^ready ' 5 "the driver's window"
}

driver() { printf '%s\n' "$*" >&"$DRIVER_FD"; }

# stop_atspi_driver: quits the driver and waits for it.
stop_atspi_driver() {
  driver quit
  exec {DRIVER_FD}>&-
  wait_exit "$DRIVER_PID" 5
}

# wait_driver_match REGEX SECONDS WHAT [MINIMUM]: until MINIMUM (default 1) lines of the driver match.
wait_driver_match() {
  local deadline=$(($(now_ms) + $2 * 1000)) minimum=${4:-1}
  while (($(grep -cE -- "$1" "$DRIVER_LOG" || true) < minimum)); do
    alive "$DRIVER_PID" || fail "the driver ended: $(cat "$WORK/driver.err")"
    (($(now_ms) < deadline)) || fail "$3: the driver printed no '$1' within $2 s"
    sleep 0.02
  done
  echo "ok: $3"
}

# ---- the Orca screen reader ------------------------------------------------------------------

# start_orca: Orca on the test's buses and display, with settings, home and PID namespace of its
# own (a second Orca of the same user refuses to start; `--replace` would end every one), no
# speech server, and each utterance it would speak written as a line to SPEECH_LOG
# ("SPEECH OUTPUT: '...'", line breaks as \n). Its debug log, what it saw of the program and why it
# spoke or not, stays in OUT/orca-debug.log. Returns once it has said 'Screen reader on.'.
# Exits 77 (skipped) where Orca is not installed. Assistive technology must be on already.
start_orca() {
  command -v orca >/dev/null || { echo "SKIP: orca not installed (scripts/install-deps.sh brings it)"; exit 77; }
  local dir=$WORK/orca isolate=(unshare --pid --fork --mount-proc --kill-child)
  # Without root, a user namespace of its own lets it have the PID namespace.
  ((EUID == 0)) || isolate=(unshare --user --map-root-user --pid --fork --mount-proc --kill-child)
  mkdir -p "$dir/prefs" "$dir/home"
  SPEECH_LOG=$WORK/speech.log
  : >"$SPEECH_LOG"
  # An empty speech server factory: Orca logs what it would say and calls no speech server.
  cat >"$dir/prefs/user-settings.conf" <<'JSON'
{"general": {"speechServerFactory": ""}, "profiles": {"default": {"profile": ["Default", "default"]}},
 "pronunciations": {}, "keybindings": {}}
JSON
  # Imported at Orca's start: one flushed line per utterance, and a debug log written as it goes.
  cat >"$dir/prefs/orca-customizations.py" <<PYTHON
import logging
from orca import debug

class OneLine(logging.Formatter):
    def format(self, record):
        return record.getMessage().replace("\n", "\\\\n")

handler = logging.FileHandler("$SPEECH_LOG", encoding="utf-8")
handler.setFormatter(OneLine())
logging.getLogger("speech").addHandler(handler)
if debug.debugFile:
    debug.debugFile.reconfigure(line_buffering=True)
PYTHON
  ORCA_DEBUG=$OUT/orca-debug.log
  spawn orca env HOME="$dir/home" XDG_CONFIG_HOME="$dir/home/.config" XDG_DATA_HOME="$dir/home/.local/share" \
    XDG_CACHE_HOME="$dir/home/.cache" XDG_RUNTIME_DIR="$WORK/runtime" GSETTINGS_BACKEND=memory LC_ALL=C.UTF-8 \
    "${isolate[@]}" /usr/bin/orca -u "$dir/prefs" --debug-file="$ORCA_DEBUG"
  ORCA_PID=$SPAWNED
  SPEECH_MARK=0
  wait_speech "^Screen reader on\.$" "Orca is up" 15
}

# spoken_since_mark: the utterances since the mark, one a line, without the SPEECH OUTPUT wrapping.
spoken_since_mark() {
  tail -n +$((SPEECH_MARK + 1)) "$SPEECH_LOG" | sed -n "s/^SPEECH OUTPUT: '\(.*\)'\$/\1/p"
}

# speech_mark: what is spoken from now on is what the next wait_speech looks at.
speech_mark() { SPEECH_MARK=$(wc -l <"$SPEECH_LOG"); }

# wait_speech REGEX WHAT [SECONDS]: until an utterance since the mark matches REGEX (grep -E, on
# the text alone); prints what was said and moves the mark past it. SPOKEN is the matching line.
wait_speech() {
  local deadline=$(($(now_ms) + ${3:-5} * 1000))
  until SPOKEN=$(spoken_since_mark | grep -E -m 1 -- "$1"); do
    alive "$ORCA_PID" || fail "Orca ended: $(tail -n 5 "$WORK/orca.log")"
    if (($(now_ms) >= deadline)); then
      echo "--- spoken since the mark:" >&2
      spoken_since_mark >&2
      fail "$2: Orca said nothing matching '$1' within ${3:-5} s"
    fi
    sleep 0.02
  done
  spoken_since_mark | sed 's/^/  said: /'
  echo "ok: $2: '$SPOKEN'"
  speech_mark
}
