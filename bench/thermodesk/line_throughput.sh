#!/usr/bin/env bash
# Exchanges per second that `thermodesk --headless` achieves against plantsim with baud emulation and
# 16 controllers, divided by the rate the line allows for its traffic (a state read: 5 request and 14
# reply bytes at 10 bits a byte, the 2 ms pause before each request, the simulator's 2 ms turnaround).
# Usage: line_throughput.sh BIN_DIR [SECONDS]
set -euo pipefail
BIN="$(cd "${1:?BIN_DIR}" && pwd)"
SECONDS_MEASURED="${2:-10}"
WORK="$(mktemp -d)"
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
trap 'stop_all; rm -rf "$WORK"' EXIT

# The counters of the last status header: "[hh:mm:ss] обменов: N, неудачных: M"
counters() { grep '^\[' "$WORK/status.log" | tail -1 | sed -E 's/.*обменов: ([0-9]+), неудачных: ([0-9]+).*/\1 \2/'; }

for baud in 19200 115200; do
  write_plant 16 "$baud" 1
  start_plantsim 16 --baud "$baud" --turnaround-ms 2
  start_thermodesk 1
  sleep 3  # every controller identified, routine reads only
  read -r e0 f0 < <(counters)
  t0=$(date +%s.%N)
  sleep "$SECONDS_MEASURED"
  read -r e1 f1 < <(counters)
  t1=$(date +%s.%N)
  stop_all
  awk -v b="$baud" -v e0="$e0" -v e1="$e1" -v f0="$f0" -v f1="$f1" -v t0="$t0" -v t1="$t1" -v n="$SECONDS_MEASURED" 'BEGIN {
    # The counters are printed once a second, so the measured span is n seconds of status prints.
    achieved = (e1 - e0) / n
    line = 1 / ((5 + 14) * 10 / b + 0.002 + 0.002)
    printf "baud %6d: %.1f exchanges/s (%d failed), line allows %.1f/s, ratio %.3f\n", b, achieved, f1 - f0, line, achieved / line
  }'
done
