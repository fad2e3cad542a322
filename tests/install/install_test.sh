#!/usr/bin/env bash
# What `cmake --install` and the Debian package deliver, checked as an administrator would:
#   install_test.sh BUILD_DIR VERSION PREFIX CHECK        (VERSION: the project's, e.g. 0.1.0)
# CHECK is one of
#   install   install into PREFIX (emptied first), for the three checks that follow
#   layout    every file in its place below PREFIX, every listed program's --version
#   desktop   desktop-file-validate accepts the installed desktop entries
#   opc       the installed plantsim's OPC UA server and ThermoDesk's bridge reach each other with the
#             installed npm packages alone, in a network namespace of their own (no registry) where
#             `unshare` may make one
#   service   systemd-analyze verify accepts the installed unit (an instance of the template), its
#             directives keep the ports and OPC working, and `security` rates its exposure at most 4.5
#   package   CPack's .deb: its file list, dependencies and maintainer scripts, read with dpkg-deb, and
#             lintian without errors where lintian is installed (it takes a minute: not in the bootstrap)
# Exits 77 (skipped) when a tool the check needs is missing here, saying which.
set -euo pipefail
build="$1"
version="$2"
prefix="$3"
check="$4"
source="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
work="$(mktemp -d)"
# The programs show four numbers: 0.1.0 -> 0.1.0.0.
IFS=. read -r -a parts <<<"$version"
while [ ${#parts[@]} -lt 4 ]; do parts+=(0); done
file_version="${parts[0]}.${parts[1]}.${parts[2]}.${parts[3]}"
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIPPED: $*"; exit 77; }
need() { command -v "$1" >/dev/null 2>&1 || skip "$1 is not installed here ($2)"; }

programs=(thermodesk trendscope lineprobe plantsim)
window_programs=(thermodesk trendscope lineprobe)

expected_files() {  # relative to the prefix
  for p in "${programs[@]}"; do echo "bin/$p"; done
  for p in "${window_programs[@]}"; do
    echo "share/applications/$p.desktop"
    echo "share/icons/hicolor/scalable/apps/$p.svg"
    for size in 16 24 32 48 64 128 256; do echo "share/icons/hicolor/${size}x${size}/apps/$p.png"; done
  done
  echo share/doc/furnace-suite/README.md
  echo share/doc/furnace-suite/LICENSE
  echo share/doc/furnace-suite/plantsim.md
  echo share/doc/furnace-suite/copyright
  echo share/doc/furnace-suite/changelog.gz
  echo share/thermodesk/opc-bridge/bridge.js
  echo share/plantsim/opcua-server/server.js
  echo "lib/systemd/system/thermodesk-headless@.service"
  echo lib/sysusers.d/thermodesk.conf
  # Every npm package that the bridge and the server name, carried with them.
  for folder in thermodesk/opc/bridge:share/thermodesk/opc-bridge plantsim/opcua/server:share/plantsim/opcua-server; do
    python3 -c 'import json, sys; print("\n".join(json.load(open(sys.argv[1]))["dependencies"]))' \
      "$source/${folder%%:*}/package.json" | sed "s|.*|${folder#*:}/node_modules/&/package.json|"
  done
}

case "$check" in
install)
  rm -rf "$prefix"
  cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log" >&2; fail "cmake --install"; }
  ;;
layout)
  while read -r file; do
    [ -f "$prefix/$file" ] || fail "not installed: $file"
  done < <(expected_files)
  for p in "${programs[@]}"; do [ -x "$prefix/bin/$p" ] || fail "bin/$p is not executable"; done
  for p in "${programs[@]}"; do
    out="$("$prefix/bin/$p" --version)" || fail "$p --version exited with $?"
    [ "$out" = "$p $file_version" ] || fail "$p --version printed '$out', expected '$p $file_version'"
  done
  ;;
opc)
  need node "Debian package nodejs"
  # Waits up to 60 s for a line matching $2 in file $1.
  wait_for() { for _ in $(seq 600); do grep -q "$2" "$1" 2>/dev/null && return 0; sleep 0.1; done; return 1; }
  isolate=()
  if command -v ip >/dev/null && unshare -n ip link set lo up 2>/dev/null; then
    isolate=(unshare -n sh -c 'ip link set lo up && exec "$0" "$@"')
  else
    echo "no network namespace here (unshare -n needs root, ip needs iproute2): the run uses this machine's loopback"
  fi
  mkdir -p "$work/plant" "$work/home"
  printf '[System]\r\nProtocol=opc\r\nRemHost=opc.tcp://127.0.0.1:48531\r\n' >"$work/plant/thermodesk.ini"
  printf '[Group0]\r\n[Group0_Device0]\r\nSystemOPC=Zone1\r\nWorkZone=1\r\n' >"$work/plant/Devices.set"
  cat >"$work/run.sh" <<RUN
cd "$work/plant"
"$prefix/bin/plantsim" --protocol opcua --endpoint opc.tcp://127.0.0.1:48531 --system Zone1 \\
  --controller 0x20:temp=333 --status-interval 0 >"$work/plantsim.log" 2>&1 </dev/null &
for _ in \$(seq 600); do grep -q '^ready ' "$work/plantsim.log" && break; sleep 0.1; done
"$prefix/bin/thermodesk" --headless --ini thermodesk.ini --status-interval 1 >"$work/status.log" 2>"$work/thermodesk.err" &
wait
RUN
  HOME="$work/home" XDG_DATA_HOME= "${isolate[@]}" bash "$work/run.sh" &
  runner=$!
  found=0
  wait_for "$work/status.log" "T=333.0 " && found=1
  pkill -TERM -P "$runner" 2>/dev/null || true  # the two programs; each ends its Node.js child
  wait "$runner" 2>/dev/null || true
  [ "$found" = 1 ] || fail "ThermoDesk read no temperature through the installed bridge:
$(cat "$work/plantsim.log" "$work/thermodesk.err")"
  if grep -q "Мост OPC UA не запустится" "$work/thermodesk.err"; then fail "$(cat "$work/thermodesk.err")"; fi
  ;;
desktop)
  need desktop-file-validate "Debian package desktop-file-utils"
  for p in "${window_programs[@]}"; do
    report="$(desktop-file-validate "$prefix/share/applications/$p.desktop" 2>&1)" || fail "$p.desktop: $report"
    [ -z "$report" ] || fail "$p.desktop: $report"
    # Cyrillic letters start with the UTF-8 lead byte 0xD0 or 0xD1.
    for key in Name Comment; do
      LC_ALL=C grep -q "^$key=.*"$'[\xd0\xd1]' "$prefix/share/applications/$p.desktop" || fail "$p.desktop: $key is not Russian"
    done
  done
  ;;
service)
  need systemd-analyze "Debian package systemd; a container without it cannot check the unit"
  # An instance of the template, with the program as installed here (the unit names it without a path,
  # for systemd to find in /usr/bin or /usr/local/bin).
  mkdir -p "$work/units"
  unit="$work/units/thermodesk-headless@srv-furnace-line1.service"
  sed "s|^ExecStart=thermodesk |ExecStart=$prefix/bin/thermodesk |" \
    "$prefix/lib/systemd/system/thermodesk-headless@.service" >"$unit"
  grep -q "^ExecStart=$prefix/bin/thermodesk --headless " "$unit" || fail "ExecStart is not the expected command"
  report="$(cd "$work/units" && systemd-analyze verify "$unit" 2>&1)" || fail "systemd-analyze verify: $report"
  [ -z "$report" ] || fail "systemd-analyze verify: $report"
  # What a shop PC needs of the unit: the serial ports and OPC still reachable, the bridge's state kept
  # without a home, no restart where a person must act, a mistyped folder said aloud.
  for line in User=thermodesk SupplementaryGroups=dialout Restart=on-failure 'RestartPreventExitStatus=1 2 3' \
              'AssertPathIsDirectory=%f' StateDirectory=thermodesk 'Environment=XDG_DATA_HOME=%S/thermodesk' \
              DevicePolicy=closed 'DeviceAllow=char-ttyS rw' 'DeviceAllow=char-ttyUSB rw' \
              'DeviceAllow=char-ttyACM rw' 'RestrictAddressFamilies=AF_UNIX AF_INET AF_INET6' \
              CapabilityBoundingSet= NoNewPrivileges=yes SystemCallFilter=@system-service ProtectHome=yes; do
    grep -qxF "$line" "$unit" || fail "the unit lacks $line"
  done
  for absent in '^Condition' 'systemd-udev-settle' '^PrivateDevices=yes' '^MemoryDenyWriteExecute=yes'; do
    if grep -q "$absent" "$unit"; then fail "the unit has $(grep "$absent" "$unit")"; fi
  done
  # Exposure from 0 (locked down) to 10; "--threshold=45" fails above 4.5.
  exposure="$(cd "$work/units" && systemd-analyze security --offline=true --no-pager "$unit" 2>&1 | tail -n 1)"
  echo "$exposure"
  (cd "$work/units" && systemd-analyze security --offline=true --threshold=45 "$unit" >/dev/null 2>&1) ||
    fail "systemd-analyze security: $exposure (at most 4.5 wanted)"
  ;;
package)
  need dpkg-deb "Debian package dpkg"
  need dpkg-shlibdeps "Debian package dpkg-dev"
  cpack --config "$build/CPackConfig.cmake" -B "$work/deb" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; fail cpack; }
  deb="$(ls "$work"/deb/furnace-suite_*.deb)"
  [ "$(dpkg-deb -f "$deb" Package)" = furnace-suite ] || fail "package name"
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version $(dpkg-deb -f "$deb" Version)"
  dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./||' | sort >"$work/contents"
  while read -r file; do
    grep -qx "usr/$file" "$work/contents" || fail "not in the package: usr/$file"
  done < <(expected_files)
  depends="$(dpkg-deb -f "$deb" Depends)"
  has_dependency() { [[ ", $depends," == *", $1 "* || ", $depends," == *", $1,"* ]]; }
  for dependency in qt6-qpa-plugins qt6-translations-l10n adduser; do has_dependency "$dependency" || fail "Depends lacks $dependency: $depends"; done
  # Every library package that dpkg-shlibdeps finds for the programs is named.
  dpkg-deb -x "$deb" "$work/root"
  mkdir -p "$work/shlibs/debian" && touch "$work/shlibs/debian/control"
  found="$(cd "$work/shlibs" && dpkg-shlibdeps -O $(printf -- '-e %s ' "$work"/root/usr/bin/*) 2>/dev/null)"
  [[ "$found" == shlibs:Depends=?* ]] || fail "dpkg-shlibdeps found nothing: $found"
  IFS=, read -r -a libraries <<<"${found#shlibs:Depends=}"
  for library in "${libraries[@]}"; do
    name="$(echo "$library" | awk '{print $1}')"
    has_dependency "$name" || fail "Depends lacks $name (dpkg-shlibdeps: $library): $depends"
  done
  dpkg-deb -e "$deb" "$work/control"
  for script in postinst postrm; do [ -x "$work/control/$script" ] || fail "no executable $script"; done
  grep -q 'systemd-sysusers thermodesk.conf' "$work/control/postinst" || fail "postinst makes no service user"
  [[ "$(dpkg-deb -f "$deb" Recommends)" == *nodejs* ]] || fail "OPC mode's Node.js is not recommended"
  for program in "${programs[@]}"; do
    if file "$work/root/usr/bin/$program" | grep -q 'not stripped'; then fail "$program is not stripped"; fi
  done
  head -n 1 "$work/root/usr/share/doc/furnace-suite/copyright" |
    grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not machine-readable"
  [ -z "$(find "$work/root" -name '*.map' -o -name '*.ts' -o -name .bin -o -name .npmignore)" ] ||
    fail "npm packages carry files Node.js never loads"
  if command -v lintian >/dev/null; then
    lintian --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1 || true
    grep -v '^running with root privileges' "$work/lintian.txt" | sed 's/^/lintian: /'
    if grep -q '^E: ' "$work/lintian.txt"; then fail "lintian found errors"; fi
  else
    echo "lintian is not installed here (Debian package lintian): the package was not linted"
  fi
  ;;
*)
  fail "unknown check $check"
  ;;
esac
echo "$check: ok"
