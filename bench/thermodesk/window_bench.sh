#!/usr/bin/env bash
# ThermoDesk's window, measured as a user runs it:
#  1. CPU share of the window process (user + system ticks from /proc/<pid>/stat) with 128 devices,
#     then 1152 (128 zones of 8 sections), polled on plantsim at 115200 bit/s, every zone running a
#     program, a deviation band on every device, the view refreshed every 200 ms, the first zone
#     selected and in error so that its digits blink, and the graphs sampled every 10 ms;
#  2. time from the launch to the first painted window on the demo plant (median of five starts).
# It runs the window under a private Xvfb (with xdotool to select the zone); without Xvfb it falls back
# to Qt's offscreen platform, where the group stays selected and no digit blinks.
# Usage: window_bench.sh BIN_DIR [SECONDS]
set -euo pipefail
BIN="$(cd "${1:?BIN_DIR}" && pwd)"
SPAN="${2:-20}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
WORK="$(mktemp -d)"
source "$here/common.sh"
source "$here/../../scripts/demo-plant.sh"
XVFB_PID=""
cleanup() {
  stop_all
  [ -n "${DEMO_PLANT_PID:-}" ] && kill "$DEMO_PLANT_PID" 2>/dev/null && wait "$DEMO_PLANT_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

if command -v Xvfb >/dev/null; then
  n=$((90 + RANDOM % 400))
  while [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
  export DISPLAY=":$n"
  unset QT_QPA_PLATFORM
  platform="Xvfb"
else
  export QT_QPA_PLATFORM=offscreen
  platform="offscreen"
fi

# 1. CPU while every zone runs a program, with a deviation band on every device (alarms on).
# measure_window ZONES SECTIONS: ZONES controllers with SECTIONS heating sections each.
measure_window() {
  local zones="$1" sections="$2" devices=$(($1 * ($2 + 1))) programs=()
  PLANT_DEVICE_KEYS="AlarmBand=5" write_plant "$zones" 115200 1 "$sections"
  for ((i = 0; i < zones; i++)); do programs+=(--program "$i:1:300/600/20+500/600/20"); done
  PLANT_FIRST_KEYS=error=5 PLANT_KEYS=start=1/1 start_plantsim "$zones" --baud 115200 "${programs[@]}"
  (cd "$WORK" && exec "$BIN/thermodesk" --ini "$WORK/thermodesk.ini" >"$WORK/window.log" 2>&1 </dev/null) &
  THERMODESK_PID=$!
  local blinking="no (group selected)"
  if [ "$platform" = Xvfb ] && command -v xdotool >/dev/null; then
    local wid
    wid="$(timeout 20 xdotool search --sync --onlyvisible --pid "$THERMODESK_PID" 2>/dev/null | head -n 1 || true)"
    if [ -n "$wid" ]; then
      xdotool windowfocus --sync "$wid"
      sleep 2  # the zone answers before it is selected
      xdotool key --clearmodifiers F5 Down
      blinking="yes (the first zone in error 5)"
    fi
  fi
  sleep 3
  echo "window CPU, $devices devices ($zones zones, $sections sections each), programs running, alarms on, $platform, digits blinking: $blinking: $(cpu_share "$THERMODESK_PID" "$SPAN")"
  stop_all
}
measure_window 128 0
measure_window 128 8

# 2. First paint on the demo plant.
mkdir -p "$WORK/demo"
write_demo_files "$WORK/demo" "$WORK/demo/ttyPLANT"
start_demo_plant "$BIN" "$WORK/demo/ttyPLANT" "$WORK/demo/plantsim.log"
times=()
for _ in 1 2 3 4 5; do
  line="$(cd "$WORK/demo" && "$BIN/bench_thermodesk_first_paint" "$(date +%s%N)" --ini "$WORK/demo/thermodesk.ini" 2>/dev/null)"
  times+=("${line##*: }")
done
printf '%s\n' "${times[@]}" | sort -n | awk -v p="$platform" '{ v[NR] = $1 } END {
  printf "first paint on the demo plant, %s: median %d ms (of %d starts: %s", p, v[int((NR + 1) / 2)], NR, v[1]
  for (i = 2; i <= NR; i++) printf ", %d", v[i]
  printf " ms)\n"
}'
