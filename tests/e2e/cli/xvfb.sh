# Sourced by the tests that need a real X server: skips unless the named tools are installed, makes a
# work folder, starts a private Xvfb and points DISPLAY at it. Every process the test appends to
# `pids` is killed at the end, and the work folder removed.
# usage: source xvfb.sh TOOL...
for tool in Xvfb "$@"; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 0; }
done
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

display=$((200 + RANDOM % 400))
while [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 & pids+=($!)
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
export DISPLAY=":$display" LC_ALL=C.UTF-8
unset QT_QPA_PLATFORM

# The id of a shown window whose title holds $1, once there is one (up to a minute: a busy machine
# starts a program slowly); empty when none came.
shown_window() {
  local id=""
  for _ in $(seq 600); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
    [ -n "$id" ] && break
    sleep 0.1
  done
  echo "$id"
}
# Waits until no shown window's title holds $1 (up to a minute).
window_gone() {
  for _ in $(seq 600); do
    [ -z "$(xdotool search --onlyvisible --name "$1" 2>/dev/null)" ] && return 0
    sleep 0.1
  done
  return 1
}
