#!/usr/bin/env bash
# ThermoDesk under a real X server without a window manager (Xvfb): after a dialog closes, the first
# click in the tree is the selection the next key acts on. Z2's dialog is opened and closed, Z1 is
# clicked, Delete and Enter delete it; the plant saved at the end must hold G1 and Z2 only.
# usage: click_after_dialog_test.sh BIN_DIR
set -u
bin=$1
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh" xdotool iconv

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
# The tree's rows: G1, Z1, Z2 from the top of the tree under the menu bar.
row() { echo $((Y + 32 + 18 * $1)); }
step() { "$@"; sleep 0.7; }
step xdotool mousemove $((X + 60)) "$(row 2)" click 1
xdotool key Return # Z2's dialog
[ -n "$(shown_window "Параметры устройства")" ] || { echo "FAIL: Enter opened no device dialog"; exit 1; }
xdotool key Escape
window_gone "Параметры устройства" || { echo "FAIL: Escape left the device dialog open"; exit 1; }
step xdotool mousemove $((X + 60)) "$(row 1)" click 1
xdotool key Delete # asks whether to delete the zone; Yes is the default
[ -n "$(shown_window "Подтверждение")" ] || { echo "FAIL: Delete asked nothing"; exit 1; }
xdotool key Return
window_gone "Подтверждение" || { echo "FAIL: Enter left the delete question open"; exit 1; }
kill -TERM "$td"
for _ in $(seq 100); do kill -0 "$td" 2>/dev/null || break; sleep 0.1; done

plant=$(iconv -f CP1251 -t UTF-8 "$work/Devices.set" | tr -d '\r' | grep '^Caption=' | tr '\n' ' ')
if [ "$plant" = "Caption=G1 Caption=Z2 " ]; then
  echo "ok: the clicked zone was deleted"
else
  echo "FAIL: the plant after the delete: $plant (wanted G1 and Z2)"
  exit 1
fi
