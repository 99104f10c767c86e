#!/usr/bin/env bash
# Start-up of Baudora next to xcalc, on a private Xvfb without window manager or compositor.
#   bench/startup_compare.sh [path-to-baudora]      (default: build/release/src/baudora)
# Environment: RUNS (starts of each program, default 5), IDLE_SECONDS (default 10).
#
# For each program: time from the exec to the first map of its window, resident memory once it
# is up (and, for Baudora, the fade has ended), and context switches while it sits idle (the
# last run only). For Baudora also the time to the end of the fade, and the fade's length (map
# to opacity 255) against 231 requested sleeps of 1 ms as this machine really sleeps them.
# Prints figures and targets; never fails on them.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
baudora=$(realpath "${1:-$here/../build/release/src/baudora}")
runs=${RUNS:-5}
idle_seconds=${IDLE_SECONDS:-10}
[[ -x $baudora ]] || { echo "no program at $baudora (build the target baudora first)" >&2; exit 2; }
command -v xcalc >/dev/null || { echo "xcalc is missing (Debian package x11-apps)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/baudora-startup.XXXXXX")
xvfb_pid=""
cleanup() {
  if [[ -n $xvfb_pid ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

cc -O2 -o "$work/startup_watch" "$here/startup_watch.c" -lX11

mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 20 number <"$work/display" || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$number"

# Context switches of every thread of a process: each one is a wake-up.
switches() {
  local pid=$1 total=0 file
  for file in /proc/"$pid"/task/*/status; do
    total=$((total + $(awk '/^(non)?voluntary_ctxt_switches:/ {s += $2} END {print s}' "$file")))
  done
  echo "$total"
}

# measure NAME RUN COMMAND...: one start; appends "map full end rss wakeups fade" to work/NAME
# (times in ms from the exec, fade = full - map; wake-ups "-" but in the last run).
measure() {
  local name=$1 run=$2
  shift 2
  local report=$work/watch.$name.$run
  "$work/startup_watch" run "$@" >"$report" 2>"$work/$name.err" &
  local watch_pid=$! line="" tries
  for ((tries = 0; tries < 600; ++tries)); do
    line=$(cat "$report" 2>/dev/null || true)
    [[ -n $line ]] && break
    sleep 0.05
  done
  [[ -n $line ]] || { echo "$name did not come up" >&2; cat "$work/$name.err" >&2; exit 1; }
  local pid map full end
  read -r pid map full end <<<"$line"
  pid=${pid#*=} map=${map#*=} full=${full#*=} end=${end#*=}
  local rss wakeups=-
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")
  if ((run == runs)); then
    # A second to settle, then the idle count.
    sleep 1
    local before
    before=$(switches "$pid")
    sleep "$idle_seconds"
    wakeups=$(($(switches "$pid") - before))
  fi
  kill "$pid"
  wait "$watch_pid" || true
  echo "$map $full $end $rss $wakeups $(awk -v f="$full" -v m="$map" 'BEGIN {printf "%.1f", f - m}')" >>"$work/$name"
}

for ((run = 1; run <= runs; ++run)); do
  measure baudora "$run" "$baudora"
  measure xcalc "$run" xcalc
done
sleep_ms=$("$work/startup_watch" sleep 500)

# median NAME COLUMN: the median of a column over the runs.
median() { awk -v c="$2" '{print $c}' "$work/$1" | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
range() { awk -v c="$2" '{print $c}' "$work/$1" | sort -g | awk 'NR == 1 {lo = $1} {hi = $1} END {printf "%s..%s", lo, hi}'; }
yes_no() { awk "BEGIN {print ($1) ? \"met\" : \"MISSED\"}"; }

b_map=$(median baudora 1) x_map=$(median xcalc 1)
b_fade=$(median baudora 6) b_end=$(median baudora 3)
b_rss=$(median baudora 4) x_rss=$(median xcalc 4)
b_idle=$(tail -n 1 "$work/baudora" | awk '{print $5}') x_idle=$(tail -n 1 "$work/xcalc" | awk '{print $5}')
fade_target=$(awk -v s="$sleep_ms" 'BEGIN {printf "%.1f", 231 * s}')

echo "Start-up on Xvfb $DISPLAY without window manager; $runs runs each, medians (range)"
echo "A 1 ms sleep lasts $sleep_ms ms here."
echo
printf '%-34s %-22s %-22s %s\n' "" Baudora xcalc target
printf '%-34s %-22s %-22s %s\n' "exec to first map, ms" "$b_map ($(range baudora 1))" "$x_map ($(range xcalc 1))" \
  "Baudora within 1.5x xcalc: $(yes_no "$b_map <= 1.5 * $x_map") ($(awk -v a="$b_map" -v b="$x_map" 'BEGIN {printf "%.2fx", a / b}'))"
printf '%-34s %-22s %-22s %s\n' "exec to end of fade (230), ms" "$b_end ($(range baudora 3))" "-" ""
printf '%-34s %-22s %-22s %s\n' "fade, map to opacity 255, ms" "$b_fade ($(range baudora 6))" "-" \
  "231 x sleep(1 ms) = $fade_target ms +-15%: $(yes_no "$b_fade >= 0.85 * $fade_target && $b_fade <= 1.15 * $fade_target") ($(awk -v f="$b_fade" -v t="$fade_target" 'BEGIN {printf "%+.0f%%", 100 * (f / t - 1)}'))"
printf '%-34s %-22s %-22s %s\n' "resident memory after start, KiB" "$b_rss ($(range baudora 4))" "$x_rss ($(range xcalc 4))" \
  "Baudora under 2x xcalc: $(yes_no "$b_rss < 2 * $x_rss") ($(awk -v a="$b_rss" -v b="$x_rss" 'BEGIN {printf "%.2fx", a / b}'))"
printf '%-34s %-22s %-22s %s\n' "wake-ups in ${idle_seconds} s idle" "$b_idle" "$x_idle" "Baudora zero: $(yes_no "$b_idle == 0")"
