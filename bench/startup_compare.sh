#!/usr/bin/env bash
# Start-up of Baudora next to xcalc and the floor (the least an Xlib program does to map a window
# of Baudora's size, floor_window.c), on a private Xvfb without window manager or compositor, all
# under an English locale (en_US.UTF-8 where it is installed, else C.UTF-8).
#   bench/startup_compare.sh [path-to-baudora]      (default: build/release/src/baudora)
# Environment: RUNS (starts of each program, default 9), IDLE_SECONDS (default 10),
# SHOWN_SECONDS (how long wake-ups are counted while a hint or the tray icon shows, default 3:
# both go by themselves after 5 s).
#
# Baudora's runs are starts with its cache folder filled by a first start (a private folder; the
# first start's map is shown apart).
#
# For each program: time from the exec to the first map of its window and to its first complete
# frame (the drawing has covered the whole window), resident memory once it is up (and, for
# Baudora, the fade has ended) as RSS and PSS, and context switches while it sits idle (the last
# run only). For Baudora also the time to the end of the fade, the fade's length (map to opacity
# 255) against 231 requested sleeps of 1 ms as this machine really sleeps them, its biggest
# mappings, its wake-ups while a hint shows and while its icon is in a tray (trayer, dunst and a
# private session bus), and one change of the wanted rate with its repaint (main_window_bench
# beside the program: the lowest of three medians on each processor, and its instructions under
# callgrind). Last, a timeline of one more start of Baudora, not among the runs: its own marks
# (BAUDORA_STARTUP_TRACE=1) from the exec.
# Prints figures and targets; never fails on them.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
baudora=$(realpath "${1:-$here/../build/release/src/baudora}")
runs=${RUNS:-9}
idle_seconds=${IDLE_SECONDS:-10}
shown_seconds=${SHOWN_SECONDS:-3}
[[ -x $baudora ]] || { echo "no program at $baudora (build the target baudora first)" >&2; exit 2; }
command -v xcalc >/dev/null || { echo "xcalc is missing (Debian package x11-apps)" >&2; exit 2; }
rate_bench=$(dirname "$baudora")/../bench/main_window_bench

work=$(mktemp -d "${TMPDIR:-/tmp}/baudora-startup.XXXXXX")
helpers=()
cleanup() {
  local pid
  for pid in "${helpers[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${helpers[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

cc -O2 -o "$work/startup_watch" "$here/startup_watch.c" -lX11 -lXdamage
cc -O2 -o "$work/floor_window" "$here/floor_window.c" -lX11

mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
helpers+=("$!")
read -r -t 20 number <"$work/display" || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$number"
# The pointer away from where the window maps, so that no hint shows by itself.
xdotool mousemove 5 5

now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }

# Context switches of every thread of a process: each one is a wake-up.
switches() {
  local pid=$1 total=0 file
  for file in /proc/"$pid"/task/*/status; do
    total=$((total + $(awk '/^(non)?voluntary_ctxt_switches:/ {s += $2} END {print s}' "$file")))
  done
  echo "$total"
}

# wakeups PID SECONDS: context switches of PID over SECONDS.
wakeups() {
  local before
  before=$(switches "$1")
  sleep "$2"
  echo $(($(switches "$1") - before))
}

# start NAME RUN COMMAND...: starts a program under the stopwatch and waits until it is up; sets
# PID, MAP, FRAME, FULL, END, EXEC_AT and WATCH_PID.
start() {
  local name=$1 run=$2
  shift 2
  local report=$work/watch.$name.$run line=""
  # The report comes through a pipe that the shell waits on: polling for it would fork while the
  # program starts, on the processors it starts on.
  mkfifo "$report"
  "$work/startup_watch" run "$@" >"$report" 2>"$work/$name.err" &
  WATCH_PID=$!
  read -r -t 30 line <"$report" || true
  [[ -n $line ]] || { echo "$name did not come up" >&2; cat "$work/$name.err" >&2; exit 1; }
  read -r PID MAP FRAME FULL END EXEC_AT <<<"$line"
  PID=${PID#*=} MAP=${MAP#*=} FRAME=${FRAME#*=} FULL=${FULL#*=} END=${END#*=} EXEC_AT=${EXEC_AT#*=}
}

stop() {
  kill "$PID" 2>/dev/null || true
  wait "$WATCH_PID" || true
}

# measure NAME RUN COMMAND...: one start; appends "map frame end rss pss wakeups fade sleep" to
# work/NAME (times in ms from the exec, fade = full - map; wake-ups "-" but in the last run;
# sleep: what a 1 ms sleep lasted right after this start, for a fade measured under the same
# load of the machine).
measure() {
  local name=$1 run=$2
  start "$@"
  local rss pss idle=-
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$PID/status")
  pss=$(awk '/^Pss:/ {print $2}' "/proc/$PID/smaps_rollup")
  if ((run == runs)) && [[ $name != floor ]]; then
    # Where the memory is: the biggest mappings by resident size.
    awk '/^[0-9a-f]+-[0-9a-f]+ / {name = $6; if (name == "") name = "[anonymous]"}
         /^Rss:/ {rss[name] += $2} /^Pss:/ {pss[name] += $2}
         END {for (n in rss) printf "%6d %6d  %s\n", rss[n], pss[n], n}' "/proc/$PID/smaps" |
      sort -rn | head -n 12 >"$work/$name.mappings"
    # A second to settle, then the idle count.
    sleep 1
    idle=$(wakeups "$PID" "$idle_seconds")
  fi
  stop
  local fade=- sleep=-
  if [[ $FULL != -1.0 ]]; then
    fade=$(awk -v f="$FULL" -v m="$MAP" 'BEGIN {printf "%.1f", f - m}')
    sleep=$("$work/startup_watch" sleep 231)
  fi
  echo "$MAP $FRAME $END $rss $pss $idle $fade $sleep" >>"$work/$name"
}

# Every program under the same English locale: the one a user would have where it is installed.
if locale -a 2>/dev/null | grep -qix 'en_US\.utf-\?8'; then
  export LC_ALL=en_US.UTF-8
else
  export LC_ALL=C.UTF-8
fi
unset LANGUAGE

# Baudora keeps the font files it found and the faces it drew in the user's cache folder: a
# private one here. Its first start, with nothing kept, is measured apart; the runs are the starts
# of a user who has started it before.
export XDG_CACHE_HOME=$work/cache
measure baudora-first 0 "$baudora"
for ((run = 1; run <= runs; ++run)); do
  measure baudora "$run" "$baudora"
  measure xcalc "$run" xcalc
  measure floor "$run" "$work/floor_window"
done

# The timeline: one more start with Baudora's marks on, apart from the runs (writing the marks
# takes time of its own).
BAUDORA_STARTUP_TRACE=1 start baudora timeline "$baudora"
awk -v exec="$EXEC_AT" '$1 == "startup" {t = $NF; cpu = $(NF - 1); $1 = $NF = $(NF - 1) = "";
     sub(/^ +/, ""); sub(/ +$/, ""); printf "%8.1f %8.1f  %s\n", t - exec, cpu, $0}' "$work/baudora.err" \
  >"$work/timeline"
printf '%8.1f %8s  %s\n' "$MAP" "-" "window mapped (as the X server reports it)" >>"$work/timeline"
stop

# window_of PID: the id of the program's visible main window.
window_of() {
  local id pid
  for id in $(xdotool search --onlyvisible --name '^BAUDORA$' 2>/dev/null || true); do
    pid=$(xprop -id "$id" -notype _NET_WM_PID 2>/dev/null) || continue
    [[ ${pid##* = } == "$1" ]] && { echo "$id"; return 0; }
  done
  return 1
}

# pointer_to WIN X Y: the pointer to window coordinates X,Y of the window.
pointer_to() {
  local info
  info=$(xwininfo -id "$1")
  xdotool mousemove "$(($(awk '/Absolute upper-left X:/ {print $4}' <<<"$info") + $2))" \
    "$(($(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info") + $3))"
}

# wait_windows CLASS COUNT: until COUNT visible windows of the class show (5 s at most).
wait_windows() {
  local deadline=$(($(now_ms) + 5000))
  until (($(xdotool search --onlyvisible --classname "$1" 2>/dev/null | wc -l) >= $2)); do
    (($(now_ms) < deadline)) || return 1
    sleep 0.02
  done
}

# Wake-ups while the hint of CKDIV8 shows (its box at 46,49 in the window).
hint_idle="-"
start baudora hint "$baudora"
if win=$(window_of "$PID"); then
  pointer_to "$win" 46 49
  if wait_windows '^baudora$' 2; then
    sleep 0.5
    hint_idle=$(wakeups "$PID" "$shown_seconds")
  else
    hint_idle="no hint"
  fi
fi
xdotool mousemove 5 5
stop

# Wake-ups while About's icon is in the tray: a private session bus, dunst and trayer.
tray_idle="-"
e2e=$here/../tests/e2e
if command -v dbus-daemon trayer dunst >/dev/null; then
  mkfifo "$work/bus"
  dbus-daemon --config-file="$e2e/session-bus.conf" --nofork --nopidfile --print-address=3 3>"$work/bus" \
    >"$work/dbus.log" 2>&1 &
  helpers+=("$!")
  read -r -t 10 address <"$work/bus" || address=""
  if [[ -n $address ]]; then
    export DBUS_SESSION_BUS_ADDRESS=$address
    dunst -config "$e2e/dunstrc" >"$work/dunst.log" 2>&1 &
    helpers+=("$!")
    trayer --edge bottom --align right --widthtype request --height 28 --transparent false --SetDockType true \
      --SetPartialStrut false >"$work/trayer.log" 2>&1 &
    helpers+=("$!")
    sleep 1
    start baudora tray "$baudora"
    if win=$(window_of "$PID"); then
      pointer_to "$win" 253 18
      xdotool click 1 mousemove 5 5
      if wait_windows '^baudora-tray$' 1; then
        sleep 0.5
        tray_idle=$(wakeups "$PID" "$shown_seconds")
      else
        tray_idle="no icon"
      fi
    fi
    stop
  fi
fi

# One change of the wanted rate, repaint included: time, and instructions under callgrind.
rate_us="-" rate_ir="-" rate_all="-"
if [[ -x $rate_bench ]]; then
  # Three runs on each processor (their speeds may differ a lot on a shared virtual machine, and
  # the scheduler picks one at random); the lowest median, as other programs on the machine only
  # ever add to it. All medians are printed, by processor.
  cpus=$(taskset -pc $$ 2>/dev/null | awk -F': ' '{print $2}' | tr ',' ' ')
  [[ -n $cpus && $cpus != *-* ]] || cpus=$(seq -s ' ' 0 $(($(nproc) - 1)))
  for cpu in $cpus; do
    for ((i = 0; i < 3; ++i)); do
      taskset -c "$cpu" "$rate_bench" 2000 |
        awk -v cpu="$cpu" '/^baud1 text written/ {for (i = 1; i <= NF; ++i) if ($i == "median") print $(i + 1), "cpu" cpu}'
    done
  done >"$work/rate.txt"
  rate_us=$(sort -g "$work/rate.txt" | head -n 1 | awk '{print $1}')
  rate_all=$(awk '{by[$2] = by[$2] (by[$2] == "" ? "" : " ") $1} END {for (c in by) printf "%s%s: %s", (n++ ? "; " : ""), c, by[c]}' "$work/rate.txt")
  if command -v valgrind >/dev/null; then
    # The benchmark dumps the counts of its timed changes alone (callgrind client requests); the
    # GUI thread's, not the font loader's (thread 1's file of that dump).
    (cd "$work" && valgrind --tool=callgrind --separate-threads=yes --callgrind-out-file="$work/callgrind.out" \
      "$rate_bench" 200 >"$work/callgrind.txt" 2>&1) || true
    dump=$(grep -l '^desc: Trigger: Client Request: written' "$work"/callgrind.out*-01 2>/dev/null | head -n 1 || true)
    if [[ -n $dump ]]; then
      rate_ir=$(awk '/^(summary|totals):/ {print int($2 / 200); exit}' "$dump")
    fi
  fi
fi

# median NAME COLUMN: the median of a column over the runs (those that have it).
median() { awk -v c="$2" '$c != "-" {print $c}' "$work/$1" | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
range() { awk -v c="$2" '$c != "-" {print $c}' "$work/$1" | sort -g | awk 'NR == 1 {lo = $1} {hi = $1} END {printf "%s..%s", lo, hi}'; }
yes_no() { awk "BEGIN {print ($1) ? \"met\" : \"MISSED\"}"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2fx", a / b}'; }

b_map=$(median baudora 1) x_map=$(median xcalc 1) f_map=$(median floor 1)
b_frame=$(median baudora 2) x_frame=$(median xcalc 2) f_frame=$(median floor 2)
b_end=$(median baudora 3) b_fade=$(median baudora 7)
b_rss=$(median baudora 4) x_rss=$(median xcalc 4) f_rss=$(median floor 4)
b_pss=$(median baudora 5) x_pss=$(median xcalc 5) f_pss=$(median floor 5)
b_idle=$(tail -n 1 "$work/baudora" | awk '{print $6}') x_idle=$(tail -n 1 "$work/xcalc" | awk '{print $6}')
sleep_ms=$(median baudora 8)
fade_target=$(awk -v s="$sleep_ms" 'BEGIN {printf "%.1f", 231 * s}')
# Each fade against the sleeps measured right after it.
awk '$7 != "-" {printf "%.4f\n", $7 / (231 * $8)}' "$work/baudora" >"$work/fade_ratio"
fade_ratio=$(sort -g "$work/fade_ratio" | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}')
fade_runs=$(grep -c . "$work/fade_ratio" || true)

echo "Start-up on Xvfb $DISPLAY without window manager, LC_ALL=$LC_ALL; $runs runs each, medians (range)"
echo "A 1 ms sleep lasts $sleep_ms ms here (median over the runs, each measured right after Baudora's start)."
echo
row() { printf '%-36s %-22s %-22s %-20s %-8s %s\n' "$@"; }
row "" Baudora xcalc floor "ratio" "target (ratio to xcalc)"
row "exec to first map, ms" "$b_map ($(range baudora 1))" "$x_map ($(range xcalc 1))" "$f_map ($(range floor 1))" \
  "$(ratio "$b_map" "$x_map")" "<= 0.5x xcalc: $(yes_no "$b_map <= 0.5 * $x_map")"
row "exec to first complete frame, ms" "$b_frame ($(range baudora 2))" "$x_frame ($(range xcalc 2))" \
  "$f_frame ($(range floor 2))" "$(ratio "$b_frame" "$x_frame")" "-"
row "first start ever, map, ms" "$(median baudora-first 1)" "-" "-" \
  "$(ratio "$(median baudora-first 1)" "$x_map")" "-"
row "exec to end of fade (230), ms" "$b_end ($(range baudora 3))" "-" "-" "-" "-"
row "fade, map to opacity 255, ms" "$b_fade ($(range baudora 7))" "-" "-" "$(ratio "$fade_ratio" 1)" \
  "231 x sleep(1 ms) (= $fade_target ms) +-5%: $(yes_no "$fade_ratio >= 0.95 && $fade_ratio <= 1.05")"
[[ $fade_runs == "$runs" ]] || echo "(the fade was seen in $fade_runs of $runs runs)"
row "resident memory after start, KiB" "$b_rss ($(range baudora 4))" "$x_rss ($(range xcalc 4))" \
  "$f_rss ($(range floor 4))" "$(ratio "$b_rss" "$x_rss")" "<= 1.2x xcalc: $(yes_no "$b_rss <= 1.2 * $x_rss")"
row "proportional memory (PSS), KiB" "$b_pss ($(range baudora 5))" "$x_pss ($(range xcalc 5))" \
  "$f_pss ($(range floor 5))" "$(ratio "$b_pss" "$x_pss")" "-"
row "wake-ups in ${idle_seconds} s idle" "$b_idle" "$x_idle" "-" "-" "zero: $(yes_no "$b_idle == 0")"
row "wake-ups in ${shown_seconds} s, hint shown" "$hint_idle" "-" "-" "-" \
  "zero: $(yes_no "\"$hint_idle\" == \"0\"")"
row "wake-ups in ${shown_seconds} s, tray icon shown" "$tray_idle" "-" "-" "-" \
  "zero: $(yes_no "\"$tray_idle\" == \"0\"")"
row "one rate change with repaint, us" "$rate_us ($rate_all)" "-" "-" "-" \
  "<= 30 us: $(if [[ $rate_us == - ]]; then echo -; else yes_no "$rate_us <= 30"; fi)"
row "  instructions (callgrind)" "$rate_ir" "-" "-" "-" "-"
echo
echo "A start of Baudora with its marks: ms from the exec, and processor ms the process had used by then:"
sort -g "$work/timeline"
echo
echo "Baudora's biggest mappings after start (RSS KiB, PSS KiB, mapping):"
cat "$work/baudora.mappings"
echo "xcalc's:"
cat "$work/xcalc.mappings"
