#!/usr/bin/env bash
# ThermoDesk under a real X server (Xvfb): Qt's own buttons speak Russian. The delete question's
# "Да" is pressed by its Russian mnemonic (Alt+Д), which an English "Yes" would not take; the plant
# saved at the end must then lack the deleted zone.
# usage: russian_buttons_test.sh BIN_DIR
set -u
bin=$1
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh" xdotool iconv
source "$(dirname "${BASH_SOURCE[0]}")/two_zones_window.sh"
xdotool mousemove $((X + 60)) "$(row 1)" click 1
sleep 0.7
xdotool key Delete
[ -n "$(shown_window "Подтверждение")" ] || { echo "FAIL: Delete asked nothing"; exit 1; }
xdotool key alt+Cyrillic_de
window_gone "Подтверждение" || { echo "FAIL: Alt+Д left the delete question open (no Russian \"Да\")"; exit 1; }
plant=$(saved_captions)
if [ "$plant" = "Caption=G1 Caption=Z2 " ]; then
  echo "ok: the delete question's Russian \"Да\" deleted the zone"
else
  echo "FAIL: the plant after Alt+Д in the delete question: $plant (wanted G1 and Z2)"
  exit 1
fi
