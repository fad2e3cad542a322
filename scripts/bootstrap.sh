#!/usr/bin/env bash
# Installs, only when missing, every Debian 12 package the suite needs to build, test and run.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config git
  qt6-base-dev qt6-serialport-dev libgl-dev
  libqcustomplot-dev libfreexl-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev libcli11-dev
  xvfb xauth x11-apps imagemagick fonts-dejavu-core python3 python3-xlwt
  desktop-file-utils
  clang-14 libclang-rt-14-dev llvm-14
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "bootstrap: every package is present"
  exit 0
fi

echo "bootstrap: installing ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
