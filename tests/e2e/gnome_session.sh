#!/usr/bin/env bash
# A real GNOME Shell for end-to-end tests: headless, as a Wayland compositor with its XWayland,
# on a session bus and an empty system bus of its own, with private home and XDG folders.
# Sourced; needs gnome-shell, gjs (the shell's notification service is a gjs program), Xwayland,
# gsettings and gdbus.
#
#   gnome_start [EXTENSION...]   starts the shell with these extensions enabled (they are read
#                                only at start); exports DISPLAY (the XWayland display),
#                                XAUTHORITY, DBUS_SESSION_BUS_ADDRESS, HOME and the XDG folders,
#                                and sets GNOME_DIR (logs: GNOME_DIR/shell.log)
#   gnome_stop                   ends the shell and everything the buses started for it
#
# Readiness is read from real signals, each with a time limit: the buses' addresses, the shell's
# "GNOME Shell started" line, its X display line and the notification server's name on the bus.

GNOME_DIR=""
GNOME_SHELL_PID=""
_gnome_sessions=()

_gnome_fail() {
  echo "gnome: $*" >&2
  [[ -s $GNOME_DIR/shell.log ]] && { echo "--- shell.log" >&2; tail -n 30 "$GNOME_DIR/shell.log" >&2; }
  gnome_stop
  return 1
}

# _gnome_bus NAME: a dbus-daemon of GNOME_DIR/NAME.conf in a session of its own (what it starts
# on demand inherits that session, and ends with it); sets BUS_ADDRESS.
_gnome_bus() {
  mkfifo "$GNOME_DIR/$1.fifo"
  setsid dbus-daemon --config-file="$GNOME_DIR/$1.conf" --nofork --nopidfile --print-address=3 \
    3>"$GNOME_DIR/$1.fifo" >"$GNOME_DIR/$1.log" 2>&1 &
  _gnome_sessions+=("$!")
  BUS_ADDRESS=""
  read -r -t 20 BUS_ADDRESS <"$GNOME_DIR/$1.fifo"
  [[ -n $BUS_ADDRESS ]]
}

# _gnome_bus_config TYPE SERVICEDIR: a bus that lets everyone talk to everyone, as a desktop's
# session bus does for one user.
_gnome_bus_config() {
  cat <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>$1</type>
  <keep_umask/>
  <listen>unix:dir=$GNOME_DIR</listen>
  <auth>EXTERNAL</auth>
  ${2:+<servicedir>$2</servicedir>}
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
}

_gnome_until() {
  local seconds=$1 deadline
  deadline=$(($(date +%s%N) / 1000000 + seconds * 1000))
  shift
  until "$@"; do
    (($(date +%s%N) / 1000000 < deadline)) || return 1
    kill -0 "$GNOME_SHELL_PID" 2>/dev/null || return 1
    sleep 0.05
  done
}

_gnome_started() { grep -q 'GNOME Shell started at' "$GNOME_DIR/shell.log"; }
_gnome_notifications() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.Notifications 2>/dev/null | grep -q 'boolean true'
}

gnome_start() {
  GNOME_DIR=$(mktemp -d "${TMPDIR:-/tmp}/baudora-gnome.XXXXXX") || return 1
  chmod 700 "$GNOME_DIR"
  mkdir -p "$GNOME_DIR"/{home,config,data,cache,state,runtime,services}
  chmod 700 "$GNOME_DIR/runtime"
  export HOME=$GNOME_DIR/home XDG_CONFIG_HOME=$GNOME_DIR/config XDG_DATA_HOME=$GNOME_DIR/data \
    XDG_CACHE_HOME=$GNOME_DIR/cache XDG_STATE_HOME=$GNOME_DIR/state XDG_RUNTIME_DIR=$GNOME_DIR/runtime

  # The system's services, but for other owners of org.freedesktop.Notifications (dunst's would
  # win the name from the shell's).
  local file
  for file in /usr/share/dbus-1/services/*.service; do
    grep -qx 'Name=org.freedesktop.Notifications' "$file" || ln -s "$file" "$GNOME_DIR/services/"
  done
  _gnome_bus_config session "$GNOME_DIR/services" >"$GNOME_DIR/session.conf"
  # Where logind's seats exist the shell asks logind, and dies without a system bus; an empty
  # one is enough (logind, polkit and colord missing only make it log).
  _gnome_bus_config system "" >"$GNOME_DIR/system.conf"
  _gnome_bus session || { _gnome_fail "no session bus"; return 1; }
  export DBUS_SESSION_BUS_ADDRESS=$BUS_ADDRESS
  _gnome_bus system || { _gnome_fail "no system bus"; return 1; }
  export DBUS_SYSTEM_BUS_ADDRESS=$BUS_ADDRESS

  # Running as root the shell would warn about the screen lock at start, holding back every
  # banner after it.
  mkdir -p "$XDG_CONFIG_HOME/gnome-shell"
  touch "$XDG_CONFIG_HOME/gnome-shell/lock-warning-shown"
  if (($#)); then
    local list
    list=$(printf "'%s', " "$@")
    gsettings set org.gnome.shell enabled-extensions "[${list%, }]" || { _gnome_fail "gsettings failed"; return 1; }
  fi

  # A Wayland socket of its own name keeps the programs off Wayland: they go through XWayland.
  unset DISPLAY WAYLAND_DISPLAY
  setsid gnome-shell --headless --wayland --wayland-display="baudora-$$" --virtual-monitor 1024x768 \
    >"$GNOME_DIR/shell.log" 2>&1 &
  GNOME_SHELL_PID=$!
  _gnome_sessions+=("$GNOME_SHELL_PID")
  _gnome_until 60 _gnome_started || { _gnome_fail "the shell did not start"; return 1; }
  _gnome_until 20 _gnome_notifications || { _gnome_fail "no notification server"; return 1; }
  DISPLAY=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$GNOME_DIR/shell.log" | head -n 1)
  [[ -n $DISPLAY ]] || { _gnome_fail "no X display"; return 1; }
  XAUTHORITY=$(compgen -G "$XDG_RUNTIME_DIR/.mutter-Xwaylandauth.*" | head -n 1)
  export DISPLAY XAUTHORITY
  # The shell starts in the overview.
  gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
    --method org.freedesktop.DBus.Properties.Set org.gnome.Shell OverviewActive '<false>' >/dev/null ||
    { _gnome_fail "cannot leave the overview"; return 1; }
  echo "GNOME Shell on $DISPLAY (${*:-no extensions})"
}

gnome_stop() {
  [[ -n $GNOME_DIR ]] || return 0
  local pid tries
  if [[ -n $GNOME_SHELL_PID ]]; then
    # XWayland ends with the shell.
    kill -TERM "$GNOME_SHELL_PID" 2>/dev/null || true
    for ((tries = 0; tries < 100; ++tries)); do
      kill -0 "$GNOME_SHELL_PID" 2>/dev/null || break
      sleep 0.05
    done
  fi
  # Whatever is left in the sessions of the shell and the two buses: the helpers they started.
  local sessions=" ${_gnome_sessions[*]} "
  for pid in $(ps -eo pid=,sid= | awk -v s="$sessions" 'index(s, " " $2 " ") {print $1}'); do
    kill -KILL "$pid" 2>/dev/null || true
  done
  for pid in "${_gnome_sessions[@]}"; do wait "$pid" 2>/dev/null || true; done
  _gnome_sessions=()
  GNOME_SHELL_PID=""
  rm -rf "$GNOME_DIR"
  GNOME_DIR=""
}
