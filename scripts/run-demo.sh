#!/usr/bin/env bash
# The main job: installs what is missing, builds the suite and runs it on a simulated plant.
# The plant (plantsim on a pseudo-terminal): two furnaces ("Печь 1", "Печь 2") with four work zones,
# two heating sections on the first zone, which runs a preloaded program at 60x speed (about 35 s), and
# one silent address. With a display (DISPLAY or WAYLAND_DISPLAY set) ThermoDesk opens its window on it;
# without one it polls headless in ./demo and prints the live status until Ctrl-C. Either way it writes a
# process protocol for the run of the first zone and each of its sections (a row every 10 s) into
# ./demo/протоколы/. error.log, Devices.set and the protocols stay in ./demo afterwards.
# FURNACE_BIN_DIR=<folder with plantsim and thermodesk> skips installing and building. The simulator runs in
# its own session, so Ctrl-C reaches ThermoDesk alone and the plant stays up until ThermoDesk has closed.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(dirname "$here")"

if [ -z "${FURNACE_BIN_DIR:-}" ]; then
  "$here/bootstrap.sh"
  cd "$root"
  cmake --preset default >/dev/null
  cmake --build --preset default -j "$(nproc 2>/dev/null || echo 2)"
  FURNACE_BIN_DIR="$root/build/default/bin"
fi
bin="$(cd "$FURNACE_BIN_DIR" && pwd)"

demo="$root/demo"
mkdir -p "$demo"
cd "$demo"
link="$demo/ttyPLANT"
rm -f Devices.bak

# Settings and plant files are CP1251 with CR LF, as on the operator's PC.
to_cp1251() { sed 's/$/\r/' | iconv -f UTF-8 -t CP1251; }
to_cp1251 > thermodesk.ini <<INI
[System]
CommPort=$link
BaudRate=19200
ByteTime=100
Attempts=3
Validity=10
Protocol=dorvi
ReadOnly=0
INI
to_cp1251 > Devices.set <<'SET'
[Group0]
Caption=Печь 1
Expanded=1
GraphMin=0
GraphMax=1000
GraphSpd=60
PrtclDir=./протоколы/
PrtclPer=10
[Group0_Device0]
Caption=Зона 1 (%T) %P %S
Address=1
Expanded=1
HoldUnit=2
SpeedUnit=2
[Group0_Device0_Heater0]
Caption=Секция 1 (%T)
HeatSection=1
[Group0_Device0_Heater1]
Caption=Секция 2 (%T)
HeatSection=2
[Group0_Device1]
Caption=Зона 2 (%T)
Address=2
HoldUnit=2
SpeedUnit=2
[Group1]
Caption=Печь 2
Expanded=1
GraphMin=0
GraphMax=1000
GraphSpd=60
PrtclDir=./протоколы/
PrtclPer=10
[Group1_Device0]
Caption=Зона 3 (%T)
Address=3
[Group1_Device1]
Caption=Зона 4, молчит (%T)
Address=4
SET

setsid "$bin/plantsim" --link "$link" --protocol dorvi --speed 60 --status-interval 0 \
  --baud 19200 \
  --controller 0x01:temp=20,start=1/1 --controller 0x02:temp=20 --controller 0x03:temp=350 \
  --controller 0x04:fault=silent \
  --program 0x01:1:400/5/50+800/5/50+200/2/100 \
  >plantsim.log 2>&1 </dev/null &
plantsim_pid=$!
trap 'kill "$plantsim_pid" 2>/dev/null || true; wait "$plantsim_pid" 2>/dev/null || true' EXIT

for _ in $(seq 100); do
  grep -q '^ready ' plantsim.log 2>/dev/null && break
  kill -0 "$plantsim_pid" 2>/dev/null || { cat plantsim.log >&2; exit 1; }
  sleep 0.1
done
grep -q '^ready ' plantsim.log || { echo "plantsim did not come up" >&2; exit 1; }

set +e
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "Simulated plant on $link; ThermoDesk's window shows it. Close the window (F12) to end the demo."
  "$bin/thermodesk" --ini "$demo/thermodesk.ini"
else
  echo "Simulated plant on $link; ThermoDesk polls it from $demo (no display: headless). Ctrl-C ends the demo."
  "$bin/thermodesk" --headless --ini "$demo/thermodesk.ini" --status-interval 3
fi
status=$?
set -e
echo "ThermoDesk ended ($status). Files in $demo: $(ls "$demo" | tr '\n' ' ')"
protocols="$demo/протоколы"
if compgen -G "$protocols/*.csv" >/dev/null; then
  echo "Protocol files in $protocols (CP1251, a 13-line header, then one line per row):"
  for file in "$protocols"/*.csv; do
    echo "  $(basename "$file"): $(( $(wc -l <"$file") - 13 )) rows"
  done
else
  echo "No protocol file in $protocols yet: one is written while a controller runs a program."
fi
