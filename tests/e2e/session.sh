#!/usr/bin/env bash
# The X session of the end-to-end tests: Xvfb on a free display, a session D-Bus that starts no
# service on demand, openbox, xcompmgr (so that _NET_WM_WINDOW_OPACITY shows) and the us,ru
# keyboard layouts.
#
# Sourced:  source tests/e2e/session.sh; session_start; ...; session_stop
# Run:      eval "$(tests/e2e/session.sh start)"; ...; tests/e2e/session.sh stop
#
# The screen is 1024x768 unless BAUDORA_SCREEN_SIZE (WIDTHxHEIGHT) says otherwise.
#
# session_start exports DISPLAY, DBUS_SESSION_BUS_ADDRESS and BAUDORA_SESSION_DIR (pids and
# logs of what it started). Readiness is waited for on real signals, each with a time limit:
# the display number from Xvfb, the bus address from dbus-daemon, and the selection owners
# WM_S0 (window manager) and _NET_WM_CM_S0 (compositor). session_stop ends exactly what
# session_start started.

_session_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

_session_fail() {
  echo "session: $*" >&2
  local log
  for log in "$BAUDORA_SESSION_DIR"/*.log; do
    [[ -s $log ]] && { echo "--- $(basename "$log")" >&2; tail -n 20 "$log" >&2; }
  done
  session_stop
  return 1
}

# Running, and not a zombie waiting for its parent (after `session.sh start` that parent is
# init, which may take its time).
_session_alive() {
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null) || return 1
  [[ -n $state && $state != Z* ]]
}

# Starts "$@" in the background with its output in NAME.log and remembers its pid.
_session_spawn() {
  local name=$1
  shift
  "$@" >"$BAUDORA_SESSION_DIR/$name.log" 2>&1 &
  echo "$!" >>"$BAUDORA_SESSION_DIR/pids"
}

session_start() {
  BAUDORA_SESSION_DIR=$(mktemp -d "${TMPDIR:-/tmp}/baudora-session.XXXXXX") || return 1
  export BAUDORA_SESSION_DIR
  local dir=$BAUDORA_SESSION_DIR

  # The helper that waits for selection owners; no stock tool reads them.
  cc -O2 -o "$dir/xwait" "$_session_here/xwait.c" -lX11 2>"$dir/xwait-build.log" ||
    { _session_fail "cannot build the xwait helper"; return 1; }

  # Xvfb picks a free display itself and writes its number once it accepts connections.
  mkfifo "$dir/display-fifo"
  Xvfb -displayfd 3 -screen 0 "${BAUDORA_SCREEN_SIZE:-1024x768}x24" -nolisten tcp -noreset +extension Composite +extension RANDR \
    3>"$dir/display-fifo" >"$dir/xvfb.log" 2>&1 &
  echo "$!" >>"$dir/pids"
  local number=""
  read -r -t 20 number <"$dir/display-fifo"
  [[ $number =~ ^[0-9]+$ ]] || { _session_fail "Xvfb did not start"; return 1; }
  export DISPLAY=":$number"

  mkfifo "$dir/bus-fifo"
  # No service is started on demand: the tests start each one themselves, with its own
  # configuration, and a missing one stays missing.
  dbus-daemon --config-file="$_session_here/session-bus.conf" --nofork --nopidfile --print-address=3 \
    3>"$dir/bus-fifo" >"$dir/dbus.log" 2>&1 &
  echo "$!" >>"$dir/pids"
  local address=""
  read -r -t 20 address <"$dir/bus-fifo"
  [[ -n $address ]] || { _session_fail "dbus-daemon did not start"; return 1; }
  export DBUS_SESSION_BUS_ADDRESS=$address

  _session_spawn openbox openbox --sm-disable
  "$dir/xwait" owner WM_S0 20 2>>"$dir/openbox.log" || { _session_fail "openbox did not take WM_S0"; return 1; }

  # -n: plain compositing without shadows, so screenshots show the window and what lies
  # below it, blended by the window's opacity, and nothing else.
  _session_spawn xcompmgr xcompmgr -n
  "$dir/xwait" owner _NET_WM_CM_S0 20 2>>"$dir/xcompmgr.log" ||
    { _session_fail "xcompmgr did not take _NET_WM_CM_S0"; return 1; }

  setxkbmap -layout us,ru 2>>"$dir/xvfb.log" || { _session_fail "setxkbmap failed"; return 1; }
  return 0
}

session_stop() {
  local dir=${1:-${BAUDORA_SESSION_DIR:-}}
  [[ -n $dir && -d $dir ]] || return 0
  if [[ -f $dir/pids ]]; then
    local pids
    mapfile -t pids < <(tac "$dir/pids")
    local pid
    for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null; done
    # Up to two seconds for a clean exit, then no more patience.
    local tries
    for ((tries = 0; tries < 40; ++tries)); do
      local alive=0
      for pid in "${pids[@]}"; do _session_alive "$pid" && alive=1; done
      ((alive)) || break
      sleep 0.05
    done
    for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  fi
  rm -rf "$dir"
  [[ ${BAUDORA_SESSION_DIR:-} == "$dir" ]] && unset BAUDORA_SESSION_DIR
  return 0
}

if [[ ${BASH_SOURCE[0]} == "$0" ]]; then
  case ${1:-} in
    start)
      session_start >&2 || exit 1
      printf 'export DISPLAY=%q DBUS_SESSION_BUS_ADDRESS=%q BAUDORA_SESSION_DIR=%q\n' \
        "$DISPLAY" "$DBUS_SESSION_BUS_ADDRESS" "$BAUDORA_SESSION_DIR"
      ;;
    stop)
      session_stop "${2:-}"
      ;;
    *)
      echo "usage: $0 start|stop [session-dir]" >&2
      exit 2
      ;;
  esac
fi
