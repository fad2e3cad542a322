#!/usr/bin/env bash
# Makes the Debian package of the suite: installs what is missing, builds the four programs (no tests,
# no benchmarks) as a release build in build/package with the npm packages of the OPC UA bridge and
# server, the copyright file and the changelog, and packs them with CPack. Prints the package's path;
# install it with `apt install ./build/package/furnace-suite_<version>_<arch>.deb`.
# JOBS=N sets the parallel compile jobs (default: every processor).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(dirname "$here")"
"$here/bootstrap.sh"
cd "$root"
cmake --preset package >/dev/null
cmake --build --preset package -j "${JOBS:-$(nproc 2>/dev/null || echo 2)}" \
  --target thermodesk trendscope lineprobe plantsim npm_packages debian_docs
rm -f build/package/*.deb
(cd build/package && cpack -G DEB >/dev/null)
ls "$root"/build/package/*.deb
