#!/usr/bin/env bash
# The main job: installs what is missing, builds the suite and runs it on a simulated plant.
# The plant (plantsim on a pseudo-terminal, scripts/demo-plant.sh): two furnaces with four work zones,
# two heating sections on the first zone, which runs a preloaded program at 60x speed, and one silent
# address. With a display (DISPLAY or WAYLAND_DISPLAY set) ThermoDesk opens its window on it;
# without one it polls headless in ./demo and prints the live status until Ctrl-C. Either way it writes a
# process protocol for the run of the first zone and each of its sections (a row every 10 s) into
# ./demo/протоколы/. error.log, Devices.set and the protocols stay in ./demo afterwards.
# FURNACE_BIN_DIR=<folder with plantsim and thermodesk> skips installing and building. The simulator runs in
# its own session, so Ctrl-C reaches ThermoDesk alone and the plant stays up until ThermoDesk has closed.
# --opc: the same plant as ТАВИР controllers behind plantsim's OPC UA server (opc.tcp://127.0.0.1:48400,
# or FURNACE_OPC_PORT), one OPC system per zone (Zone1..Zone4), reached by ThermoDesk in OPC mode.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(dirname "$here")"
DEMO_OPC_ENDPOINT=""
if [ "${1:-}" = "--opc" ]; then DEMO_OPC_ENDPOINT="opc.tcp://127.0.0.1:${FURNACE_OPC_PORT:-48400}"; fi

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

source "$here/demo-plant.sh"
write_demo_files "$demo" "$link"
start_demo_plant "$bin" "$link" plantsim.log
plantsim_pid=$DEMO_PLANT_PID
trap 'kill "$plantsim_pid" 2>/dev/null || true; wait "$plantsim_pid" 2>/dev/null || true' EXIT

set +e
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "Simulated plant on $(sed -n 's/^ready //p' plantsim.log); ThermoDesk's window shows it. Close the window (F12) to end the demo."
  "$bin/thermodesk" --ini "$demo/thermodesk.ini"
else
  echo "Simulated plant on $(sed -n 's/^ready //p' plantsim.log); ThermoDesk polls it from $demo (no display: headless). Ctrl-C ends the demo."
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
