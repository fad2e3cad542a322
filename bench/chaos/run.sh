#!/usr/bin/env bash
# The chaos run: ./bench/chaos/run.sh MINUTES [SEED]
# plantsim with 16 controllers at 60x and a script of random faults (silence, every n-th answer,
# corrupted and late replies, wrong identity, the whole line, the cable pulled and put back), ThermoDesk
# headless on it, killed with SIGKILL and restarted at random moments, both serial protocols in turn; then
# protocol files, rows, error.log and ThermoDesk's memory and descriptors are checked against plantsim's
# own record. Prints one summary line; exits 1 when it found a problem. Needs the default build
# (FURNACE_BIN_DIR overrides build/default/bin); leaves everything in build/chaos.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 MINUTES [SEED]" >&2
  exit 2
fi
bin="${FURNACE_BIN_DIR:-$root/build/default/bin}"
exec python3 -B "$here/chaos.py" "$1" --bin "$bin" --work "$root/build/chaos" ${2:+--seed "$2"}
