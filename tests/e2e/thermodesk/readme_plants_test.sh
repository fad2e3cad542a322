#!/usr/bin/env bash
# The README's two complete plants ("### Two complete plants"), run as a reader would: each ini block's
# settings and Devices.set against the plantsim command the README gives for it, the port pointed at the
# simulator's link and without RTSState (a pseudo-terminal has no converter). Every device of the plant
# must answer in the headless status within a deadline.
#   readme_plants_test.sh SOURCE_DIR BIN_DIR
set -euo pipefail
source_dir="$1"
bin_dir="$(cd "$2" && pwd)"
work="$(mktemp -d)"
plantsim_pid=""
thermodesk_pid=""
stop() {
  for pid in $thermodesk_pid $plantsim_pid; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true; done
  thermodesk_pid=""
  plantsim_pid=""
}
trap 'stop; rm -rf "$work"' EXIT

# One folder per plant: thermodesk.ini, Devices.set (CP1251, CR LF) and plantsim.args (one per line).
python3 - "$source_dir/README.md" "$work" <<'PY'
import os, re, shlex, sys
readme, work = sys.argv[1], sys.argv[2]
text = open(readme, encoding="utf-8").read()
section = text.split("### Two complete plants", 1)[1].split("\n## ", 1)[0]
blocks = re.findall(r"```ini\n(.*?)```", section, re.S)
commands = re.findall(r"`(plantsim [^`]*)`", section)
assert len(blocks) == 2 and len(commands) == 2, (len(blocks), len(commands))
settings = None
for n, (block, command) in enumerate(zip(blocks, commands)):
    ini, devices = block.split("; Devices.set\n")
    lines = [l for l in ini.splitlines() if l and not l.startswith(";")]
    if settings is None:
        settings = lines
    else:  # "as above, with": the first plant's settings with these keys changed
        changed = dict(l.split("=", 1) for l in lines)
        key = lambda l: l.split("=", 1)[0]
        lines = [key(l) + "=" + changed[key(l)] if key(l) in changed else l for l in settings]
    folder = os.path.join(work, str(n))
    os.makedirs(folder)
    link = os.path.join(folder, "line")
    lines = ["CommPort=" + link if l.startswith("CommPort=") else l for l in lines if not l.startswith("RTSState=")]
    crlf = lambda t: t.replace("\n", "\r\n").encode("cp1251")
    open(os.path.join(folder, "thermodesk.ini"), "wb").write(crlf("\n".join(lines) + "\n"))
    open(os.path.join(folder, "Devices.set"), "wb").write(crlf(devices))
    args = shlex.split(command)[1:]
    args[args.index("--link") + 1] = link
    open(os.path.join(folder, "plantsim.args"), "w").write("\n".join(args) + "\n")
    print(devices.count("[Group0_Device"), file=open(os.path.join(folder, "devices"), "w"))
PY

failures=0
for folder in "$work"/0 "$work"/1; do
  mapfile -t args <"$folder/plantsim.args"
  "$bin_dir/plantsim" "${args[@]}" --status-interval 0 >"$folder/plantsim.log" 2>&1 </dev/null &
  plantsim_pid=$!
  for _ in $(seq 100); do grep -q '^ready ' "$folder/plantsim.log" && break; sleep 0.1; done
  (cd "$folder" && exec "$bin_dir/thermodesk" --headless --ini thermodesk.ini --status-interval 1) \
    >"$folder/status.log" 2>"$folder/thermodesk.err" </dev/null &
  thermodesk_pid=$!
  devices="$(cat "$folder/devices")"
  answered=0
  for _ in $(seq 300); do  # a status print every second; 30 s at most
    # The last complete print: its header and one line per device.
    # Devices that answer in the last complete print (its header, then one line per device).
    answered="$(awk -v n="$devices" '
      /^\[/ { if (count == n) last = ok; count = 0; ok = 0; next }
      { count++; if ($3 ~ /^кредит=[1-9]/) ok++ }
      END { if (count == n) last = ok; print last + 0 }' "$folder/status.log")"
    [ "$answered" -ge "$devices" ] && break
    sleep 0.1
  done
  stop
  if [ "$answered" -lt "$devices" ]; then
    echo "FAIL: plant $(basename "$folder"): $answered of $devices devices answered" >&2
    tail -n 8 "$folder/status.log" "$folder/thermodesk.err" "$folder/plantsim.log" >&2
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] && echo "both plants of the README answer"
exit "$failures"
