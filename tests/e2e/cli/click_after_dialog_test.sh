#!/usr/bin/env bash
# ThermoDesk under a real X server without a window manager (Xvfb): after a dialog closes, the first
# click in the tree is the selection the next key acts on. Z2's dialog is opened and closed, Z1 is
# clicked, Delete and Enter delete it; the plant saved at the end must hold G1 and Z2 only.
# usage: click_after_dialog_test.sh BIN_DIR
set -u
bin=$1
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh" xdotool iconv
source "$(dirname "${BASH_SOURCE[0]}")/two_zones_window.sh"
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
plant=$(saved_captions)
if [ "$plant" = "Caption=G1 Caption=Z2 " ]; then
  echo "ok: the clicked zone was deleted"
else
  echo "FAIL: the plant after the delete: $plant (wanted G1 and Z2)"
  exit 1
fi
