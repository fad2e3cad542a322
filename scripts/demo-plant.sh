# The demo plant, shared by run-demo.sh and the window benchmark: two furnaces ("Печь 1", "Печь 2") with
# four work zones, two heating sections on the first zone, which runs a preloaded program at 60x speed
# (about 35 s), and one silent address, on a pseudo-terminal made by plantsim. Source it.
# With DEMO_OPC_ENDPOINT set (opc.tcp://HOST:PORT) the same plant is ТАВИР controllers behind plantsim's
# OPC UA server, one OPC system per zone (Zone1..Zone4), and ThermoDesk reaches it in OPC mode.

# Settings and plant files are CP1251 with CR LF, as on the operator's PC.
to_cp1251() { sed 's/$/\r/' | iconv -f UTF-8 -t CP1251; }
# Where zone N is: its bus address, or its OPC system and work zone.
demo_place() {
  if [ -n "${DEMO_OPC_ENDPOINT:-}" ]; then printf 'SystemOPC=Zone%s\nWorkZone=1' "$1"; else printf 'Address=%s' "$1"; fi
}

# write_demo_files FOLDER LINK: thermodesk.ini and Devices.set in FOLDER for the plant on LINK.
write_demo_files() {
  local folder="$1" link="$2" link_settings="Protocol=dorvi"
  [ -n "${DEMO_OPC_ENDPOINT:-}" ] && link_settings="Protocol=opc
RemHost=$DEMO_OPC_ENDPOINT"
  to_cp1251 > "$folder/thermodesk.ini" <<INI
[System]
CommPort=$link
BaudRate=19200
ByteTime=100
Attempts=3
Validity=10
$link_settings
ReadOnly=0
INI
  to_cp1251 > "$folder/Devices.set" <<SET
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
$(demo_place 1)
Expanded=1
HoldUnit=2
SpeedUnit=2
Color=0x0000FF
[Group0_Device0_Heater0]
Caption=Секция 1 (%T)
HeatSection=1
HoldUnit=2
SpeedUnit=2
Color=0x0080FF
[Group0_Device0_Heater1]
Caption=Секция 2 (%T)
HeatSection=2
HoldUnit=2
SpeedUnit=2
Color=0x800080
[Group0_Device1]
Caption=Зона 2 (%T)
$(demo_place 2)
HoldUnit=2
SpeedUnit=2
Color=0xFF0000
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
$(demo_place 3)
HoldUnit=2
SpeedUnit=2
Color=0x008000
[Group1_Device1]
Caption=Зона 4, молчит (%T)
$(demo_place 4)
HoldUnit=2
SpeedUnit=2
Color=0x808080
SET
}

# start_demo_plant BIN LINK LOG: plantsim in its own session (Ctrl-C reaches ThermoDesk alone); sets
# DEMO_PLANT_PID and waits for its "ready" line.
start_demo_plant() {
  local bin="$1" link="$2" log="$3" reach first=0x01:
  if [ -n "${DEMO_OPC_ENDPOINT:-}" ]; then
    reach=(--protocol opcua --endpoint "$DEMO_OPC_ENDPOINT" --system Zone1 --system Zone2 --system Zone3 --system Zone4)
    first=0x01:sections=2,
  else
    reach=(--link "$link" --protocol dorvi --baud 19200)
  fi
  setsid "$bin/plantsim" "${reach[@]}" --speed 60 --status-interval 0 \
    --controller "${first}temp=20,start=1/1" --controller 0x02:temp=20 --controller 0x03:temp=350 \
    --controller 0x04:fault=silent \
    --program 0x01:1:400/5/50+800/5/50+200/2/100 \
    >"$log" 2>&1 </dev/null &
  DEMO_PLANT_PID=$!
  for _ in $(seq 600); do  # an OPC UA server takes a few seconds
    grep -q '^ready ' "$log" 2>/dev/null && return 0
    kill -0 "$DEMO_PLANT_PID" 2>/dev/null || { cat "$log" >&2; return 1; }
    sleep 0.1
  done
  echo "plantsim did not come up" >&2
  return 1
}
