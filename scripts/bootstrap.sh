#!/usr/bin/env bash
# Installs, only when missing, every Debian 12 package the suite needs to build, test and run, then the
# pinned npm packages of the OPC UA bridge and of plantsim's OPC UA server.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

packages=(
  build-essential cmake ninja-build ccache pkg-config git
  qt6-base-dev qt6-serialport-dev libgl-dev qt6-translations-l10n
  libqcustomplot-dev libfreexl-dev libssl-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev libcli11-dev
  xvfb xauth x11-apps imagemagick fonts-dejavu-core python3 python3-xlwt nlohmann-json3-dev
  desktop-file-utils
  clang-14 libclang-rt-14-dev llvm-14 clang-format-14
  poppler-utils locales
)
command -v node >/dev/null || packages+=(nodejs npm)  # Debian's own Node.js where the machine has none

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

as_root=()
if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi
if [ ${#missing[@]} -eq 0 ]; then
  echo "bootstrap: every package is present"
else
  echo "bootstrap: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get update -q
  "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
# Operators' machines print numbers with a decimal comma: the tests check that nothing follows it.
if ! locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$'; then
  "${as_root[@]}" sed -i 's/^# *\(ru_RU\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  "${as_root[@]}" locale-gen >/dev/null
fi
"$here/npm-packages.sh"
