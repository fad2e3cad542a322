#!/usr/bin/env bash
# CPU share of `thermodesk --headless` with 16 devices configured and every one disabled, measured from
# /proc/<pid>/stat (user + system ticks) over a span of seconds.
# Usage: idle_cpu.sh BIN_DIR [SECONDS]
set -euo pipefail
BIN="$(cd "${1:?BIN_DIR}" && pwd)"
SPAN="${2:-10}"
WORK="$(mktemp -d)"
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
trap 'stop_all; rm -rf "$WORK"' EXIT

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

write_plant 16 19200 0
start_plantsim 16
start_thermodesk 3
sleep 2
c0=$(ticks "$THERMODESK_PID")
t0=$(date +%s.%N)
sleep "$SPAN"
c1=$(ticks "$THERMODESK_PID")
t1=$(date +%s.%N)
hz=$(getconf CLK_TCK)
awk -v c0="$c0" -v c1="$c1" -v t0="$t0" -v t1="$t1" -v hz="$hz" 'BEGIN {
  printf "idle CPU: %.3f %% of one core over %.1f s (%d ticks)\n", 100 * (c1 - c0) / hz / (t1 - t0), t1 - t0, c1 - c0
}'
