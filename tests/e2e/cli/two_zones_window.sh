# Sourced after xvfb.sh by the tests that edit a small plant in ThermoDesk's window: group G1 with zones
# Z1 and Z2, no port. Starts the window and focuses it; `row N` is the screen y of the tree's N-th row
# (0 = G1); `saved_captions` ends ThermoDesk and prints the captions of the plant it saved.
printf '[System]\r\nCommPort=%s\r\nBaudRate=19200\r\nReadOnly=0\r\n' "$work/no-port" > "$work/thermodesk.ini"
printf '[Group0]\r\nCaption=G1\r\nExpanded=1\r\n[Group0_Device0]\r\nCaption=Z1\r\nAddress=1\r\n[Group0_Device1]\r\nCaption=Z2\r\nAddress=2\r\n' \
  | iconv -f UTF-8 -t CP1251 > "$work/Devices.set"
(cd "$work" && exec "$bin/thermodesk" --ini "$work/thermodesk.ini" >"$work/out.txt" 2>&1) & td=$!
pids+=($td)

window=$(shown_window "ТАВИР Менеджер")
[ -n "$window" ] || { echo "FAIL: no window"; cat "$work/out.txt"; exit 1; }
sleep 1
xdotool windowfocus --sync "$window"
eval "$(xdotool getwindowgeometry --shell "$window")"
row() { echo $((Y + 32 + 18 * $1)); }

saved_captions() {
  kill -TERM "$td"
  for _ in $(seq 100); do kill -0 "$td" 2>/dev/null || break; sleep 0.1; done
  iconv -f CP1251 -t UTF-8 "$work/Devices.set" | tr -d '\r' | grep '^Caption=' | tr '\n' ' '
}
