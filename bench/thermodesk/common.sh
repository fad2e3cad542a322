# Shared by the whole-program benchmarks: a plant of N direct controllers on a pty, its ThermoDesk
# settings and Devices.set. Source it; needs BIN (folder with plantsim and thermodesk) and WORK.

to_cp1251() { sed 's/$/\r/' | iconv -f UTF-8 -t CP1251; }

# write_plant COUNT BAUD ENABLED(0/1) [SECTIONS]: thermodesk.ini and Devices.set in $WORK; each zone gets
# SECTIONS heating sections (default none) and the device keys in PLANT_DEVICE_KEYS (lines "Key=value").
write_plant() {
  local count="$1" baud="$2" enabled="$3" sections="${4:-0}"
  to_cp1251 > "$WORK/thermodesk.ini" <<INI
[System]
CommPort=$WORK/link
BaudRate=$baud
ByteTime=200
Attempts=3
Validity=10
Protocol=dorvi
INI
  {
    printf '[Group0]\nCaption=Bench\nGraphSpd=60\nExpanded=1\n'
    for ((i = 0; i < count; i++)); do
      printf '[Group0_Device%d]\nCaption=Zone %d (%%T)\nAddress=%d\nEnabled=%d\n' "$i" "$i" "$i" "$enabled"
      printf '%s' "${PLANT_DEVICE_KEYS:+$PLANT_DEVICE_KEYS$'\n'}"
      for ((s = 0; s < sections; s++)); do
        printf '[Group0_Device%d_Heater%d]\nCaption=Section %d.%d (%%T)\nHeatSection=%d\n' "$i" "$s" "$i" "$((s + 1))" "$((s + 1))"
        printf '%s' "${PLANT_DEVICE_KEYS:+$PLANT_DEVICE_KEYS$'\n'}"
      done
    done
  } | to_cp1251 > "$WORK/Devices.set"
}

# start_plantsim COUNT [extra options...]: controllers at the addresses 0..COUNT-1 (128 fill the line);
# waits for "ready". PLANT_FIRST_KEYS (e.g. "error=5") are given to the controller at address 0,
# PLANT_KEYS (e.g. "start=1/1") to every controller.
start_plantsim() {
  local count="$1"; shift
  local keys="${PLANT_KEYS:-}" first="${PLANT_FIRST_KEYS:-}"
  [ -n "$first" ] && [ -n "$keys" ] && first+=","
  first+="$keys"
  local args=(--controller "0${first:+:$first}")
  for ((i = 1; i < count; i++)); do args+=(--controller "$i${keys:+:$keys}"); done
  setsid "$BIN/plantsim" --link "$WORK/link" --protocol dorvi --status-interval 0 "${args[@]}" "$@" \
    >"$WORK/plantsim.log" 2>&1 </dev/null &
  PLANTSIM_PID=$!
  for _ in $(seq 100); do
    grep -q '^ready ' "$WORK/plantsim.log" && return 0
    sleep 0.1
  done
  echo "plantsim did not come up" >&2
  return 1
}

stop_all() {
  [ -n "${THERMODESK_PID:-}" ] && kill "$THERMODESK_PID" 2>/dev/null && wait "$THERMODESK_PID" 2>/dev/null
  [ -n "${PLANTSIM_PID:-}" ] && kill "$PLANTSIM_PID" 2>/dev/null && wait "$PLANTSIM_PID" 2>/dev/null
  THERMODESK_PID=""
  PLANTSIM_PID=""
}

# start_thermodesk INTERVAL: headless in $WORK, stdout to $WORK/status.log.
start_thermodesk() {
  (cd "$WORK" && exec "$BIN/thermodesk" --headless --ini "$WORK/thermodesk.ini" --status-interval "$1" \
     >"$WORK/status.log" 2>&1 </dev/null) &
  THERMODESK_PID=$!
}

# cpu_share PID SECONDS: prints "P % of one core over S s (T ticks)" from /proc/PID/stat (user + system).
cpu_share() {
  local pid="$1" span="$2" c0 c1 t0 t1
  c0=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
  t0=$(date +%s.%N)
  sleep "$span"
  c1=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
  t1=$(date +%s.%N)
  awk -v c0="$c0" -v c1="$c1" -v t0="$t0" -v t1="$t1" -v hz="$(getconf CLK_TCK)" 'BEGIN {
    printf "%.2f %% of one core over %.1f s (%d ticks)\n", 100 * (c1 - c0) / hz / (t1 - t0), t1 - t0, c1 - c0
  }'
}
