#!/usr/bin/env bash
# `thermodesk --headless` in OPC mode against `plantsim --protocol opcua` with a plant of SYSTEMS OPC systems
# of ZONES work zones each (60 x 4 = 240 devices by default). Prints:
#   - the time from the start to every device answering (the server is up before ThermoDesk starts);
#   - the routine cycle: how often each device's state is read once all answer;
#   - ThermoDesk's and its bridge's RSS once a minute over RSS_SECONDS of polling;
#   - SIGTERM at moments of start-up and polling: the time to the end and whether Devices.set was saved;
#   - a server outage of OUTAGE_SECONDS: the time from the server's return to every device answering, and
#     the RSS before and after.
# Usage: plant_scale.sh BIN_DIR   (environment: SYSTEMS=60 ZONES=4 RSS_SECONDS=600 OUTAGE_SECONDS=300)
set -euo pipefail
BIN="$(cd "${1:?BIN_DIR}" && pwd)"
SYSTEMS="${SYSTEMS:-60}"
ZONES="${ZONES:-4}"
RSS_SECONDS="${RSS_SECONDS:-600}"
OUTAGE_SECONDS="${OUTAGE_SECONDS:-300}"
DEVICES=$((SYSTEMS * ZONES))
WORK="$(mktemp -d)"
PLANT_PID=""
THERMODESK_PID=""

stop_all() {
  [ -n "$THERMODESK_PID" ] && kill "$THERMODESK_PID" 2>/dev/null && wait "$THERMODESK_PID" 2>/dev/null
  [ -n "$PLANT_PID" ] && kill "$PLANT_PID" 2>/dev/null && wait "$PLANT_PID" 2>/dev/null
  exec 7>&- 2>/dev/null || true
  THERMODESK_PID=""
  PLANT_PID=""
}
trap 'stop_all; rm -rf "$WORK"' EXIT

to_cp1251() { sed 's/$/\r/' | iconv -f UTF-8 -t CP1251; }
now() { date +%s.%N; }
since() { awk -v t0="$1" -v t1="$(now)" 'BEGIN { printf "%.1f", t1 - t0 }'; }
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
endpoint="opc.tcp://127.0.0.1:$port"

to_cp1251 > "$WORK/thermodesk.ini" <<INI
[System]
Protocol=opc
RemHost=$endpoint
RemUser=0
RemPass=0
Attempts=3
Validity=10
INI
{
  for ((s = 0; s < SYSTEMS; s++)); do
    printf '[Group%d]\nCaption=Furnace %d\n' "$s" "$s"
    for ((z = 0; z < ZONES; z++)); do
      printf '[Group%d_Device%d]\nCaption=Zone %d\nSystemOPC=S%02d\nWorkZone=%d\n' "$s" "$z" "$((z + 1))" "$s" "$((z + 1))"
    done
  done
} | to_cp1251 > "$WORK/Devices.set"

# The plant's console is a FIFO on descriptor 7: "unplug N" stops the server for N seconds.
start_plant() {
  local args=()
  for ((s = 0; s < SYSTEMS; s++)); do args+=(--system "$(printf 'S%02d' "$s")" --controller "$((s + 1)):zones=$ZONES,temp=250"); done
  mkfifo "$WORK/console"
  setsid "$BIN/plantsim" --protocol opcua --endpoint "$endpoint" --status-interval 0 "${args[@]}" \
    <"$WORK/console" >"$WORK/plant.log" 2>&1 &
  PLANT_PID=$!
  exec 7>"$WORK/console"
  for _ in $(seq 900); do
    grep -q '^ready ' "$WORK/plant.log" && return 0
    sleep 0.1
  done
  echo "plantsim did not come up" >&2
  exit 1
}

start_thermodesk() {
  (cd "$WORK" && exec "$BIN/thermodesk" --headless --ini "$WORK/thermodesk.ini" --status-interval 1 \
     >"$WORK/status.log" 2>"$WORK/thermodesk.err" </dev/null) &
  THERMODESK_PID=$!
}

# Devices answering in the last complete status print.
answering() {
  awk -v n="$DEVICES" '/^\[/ { if (seen == n) last = count; count = 0; seen = 0; next }
                       { seen++; if ($0 ~ / T=/) count++ }
                       END { if (seen == n) last = count; print last + 0 }' "$WORK/status.log"
}
wait_all_answering() {  # LIMIT_SECONDS; prints the seconds waited, or "never"
  local t0 limit="$1"
  t0=$(now)
  while [ "$(answering)" -lt "$DEVICES" ]; do
    if awk -v t0="$t0" -v t1="$(now)" -v l="$limit" 'BEGIN { exit !(t1 - t0 > l) }'; then echo never; return; fi
    sleep 0.2
  done
  since "$t0"
}
commands() { grep '^\[' "$WORK/status.log" | tail -1 | sed -E 's/.*обменов: ([0-9]+), неудачных: ([0-9]+).*/\1 \2/'; }
rss_kb() { awk '/^VmRSS/ { print $2 }' "/proc/$1/status" 2>/dev/null || echo 0; }
bridge_pid() { pgrep -P "$THERMODESK_PID" node | head -1 || true; }
rss_line() {
  local bridge
  bridge=$(bridge_pid)
  printf 'thermodesk %6d kB, bridge %6d kB' "$(rss_kb "$THERMODESK_PID")" "$( [ -n "$bridge" ] && rss_kb "$bridge" || echo 0)"
}

# SIGTERM DELAY: a fresh start, SIGTERM after DELAY seconds; prints the time to the end and the save.
sigterm_after() {
  local delay="$1" t0 code
  rm -f "$WORK/Devices.bak"
  touch -d '2000-01-01' "$WORK/Devices.set"
  start_thermodesk
  sleep "$delay"
  t0=$(now)
  kill -TERM "$THERMODESK_PID"
  code=0
  wait "$THERMODESK_PID" || code=$?
  local took saved=no
  took=$(since "$t0")
  [ "$(stat -c %Y "$WORK/Devices.set")" -gt 946771200 ] && saved=yes
  THERMODESK_PID=""
  printf 'SIGTERM %5.1f s after the start: ended in %s s, exit %d, Devices.set saved: %s\n' "$delay" "$took" "$code" "$saved"
}

echo "plant: $SYSTEMS systems x $ZONES zones = $DEVICES devices, $((SYSTEMS * 41)) OPC items, endpoint $endpoint"
start_plant

start_thermodesk
echo "every device answering $(wait_all_answering 300) s after the start"
read -r c0 _ < <(commands)
t0=$(now)
echo "RSS at 0 s of polling: $(rss_line)"
for ((minute = 1; minute * 60 <= RSS_SECONDS; minute++)); do
  sleep 60
  echo "RSS at $((minute * 60)) s of polling: $(rss_line)"
done
read -r c1 f1 < <(commands)
awk -v c0="$c0" -v c1="$c1" -v f="$f1" -v t0="$t0" -v t1="$(now)" -v n="$DEVICES" 'BEGIN {
  rate = (c1 - c0) / (t1 - t0)
  printf "routine polling: %.1f commands/s (%d failed in all), so each device is read every %.1f s\n", rate, f, n / rate
}'

echo "outage: the server stops for $OUTAGE_SECONDS s"
before=$(rss_line)
echo "unplug $OUTAGE_SECONDS" >&7
sleep 5
back_lines=$(grep -c '^ready ' "$WORK/plant.log")
for _ in $(seq $((OUTAGE_SECONDS * 10 + 600))); do
  [ "$(grep -c '^ready ' "$WORK/plant.log")" -gt "$back_lines" ] && break
  sleep 0.1
done
# Only prints made after the return count.
: > "$WORK/status.log"
echo "every device answering again $(wait_all_answering 300) s after the server's return"
echo "RSS before the outage: $before; after: $(rss_line)"
iconv -f CP1251 -t UTF-8 "$WORK/error.log" | { grep -E 'OPC-сервер' || true; } | tail -4 | sed 's/^/error.log: /'
kill -TERM "$THERMODESK_PID"; wait "$THERMODESK_PID" || true
THERMODESK_PID=""

for delay in 0.5 1 2 4 8 20; do sigterm_after "$delay"; done
