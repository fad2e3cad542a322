#!/usr/bin/env bash
# The three window programs under a real X server (Xvfb): every main window's title is exactly the
# program's caption, with nothing that Qt appends on X11 (" — <application name>"). The offscreen
# platform of the other window tests never shows that suffix.
# usage: window_titles_test.sh BIN_DIR
set -u
bin=$1
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh" xprop xwininfo

# The UTF-8 titles of the shown top-level windows, one per line.
titles() {
  xwininfo -root -children 2>/dev/null | awk '/^ +0x/ {print $1}' | while read -r id; do
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' || continue
    xprop -id "$id" _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'
  done
}

failed=0
# Waits for a window whose title starts with $2 and checks that it is exactly $2.
expect_title() {
  local program=$1 wanted=$2 seen=""
  for _ in $(seq 600); do
    seen=$(titles | grep -F -- "${wanted:0:12}" | head -n 1)
    [ -n "$seen" ] && break
    sleep 0.1
  done
  if [ "$seen" = "$wanted" ]; then
    echo "ok: $program: \"$seen\""
  else
    echo "FAIL: $program: title \"$seen\", wanted \"$wanted\""
    failed=1
  fi
}

version=$("$bin/thermodesk" --version | awk '{print $2}')

mkdir -p "$work/td"
printf '[System]\r\nCommPort=%s\r\nBaudRate=19200\r\n' "$work/td/no-port" > "$work/td/thermodesk.ini"
printf '[Group0]\r\nCaption=Печь 1\r\n' | iconv -f UTF-8 -t CP1251 > "$work/td/Devices.set"
(cd "$work/td" && exec "$bin/thermodesk" --ini "$work/td/thermodesk.ini" >/dev/null 2>&1) & pids+=($!)
expect_title thermodesk "ТАВИР Менеджер - версия $version"

# A message box too: TrendScope without its settings file says so before its window (and before the
# single-instance rule could meet the window started below).
mkdir -p "$work/ts/archive"
(cd "$work/ts" && exec "$bin/trendscope" --ini "$work/ts/none.ini" >/dev/null 2>&1) & box=$!
pids+=($box)
expect_title "trendscope's message box" "Ошибка"
kill "$box" 2>/dev/null; wait "$box" 2>/dev/null
printf '[System]\r\nProtocolDir=archive\r\n' > "$work/ts/trendscope.ini"
(cd "$work/ts" && exec "$bin/trendscope" --ini "$work/ts/trendscope.ini" >/dev/null 2>&1) & pids+=($!)
expect_title trendscope "ТАВИР Архив - версия $version"

(cd "$work" && exec "$bin/lineprobe" >/dev/null 2>&1) & pids+=($!)
expect_title lineprobe " ДОРВИ - Тест RS-232/485"

# Nor anything else shown, such as a message box.
if titles | grep -F ' — '; then
  echo "FAIL: a title with Qt's suffix"
  failed=1
fi
exit $failed
