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

write_plant 16 19200 0
start_plantsim 16
start_thermodesk 3
sleep 2
echo "idle CPU: $(cpu_share "$THERMODESK_PID" "$SPAN")"
