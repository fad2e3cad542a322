#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the full suite (unit, e2e, gui),
# the core unit tests again under AddressSanitizer + UBSan, the stress tests under ThreadSanitizer, and
# a short run of every fuzz target and a 2-minute chaos run.
# Exits non-zero when anything fails.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(dirname "$here")"
"$here/bootstrap.sh"
cd "$root"

jobs="$(nproc 2>/dev/null || echo 2)"
# Compiler cache hits whatever folder the clone sits in.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
status=0

run_suite() {  # preset, ctest arguments...
  local preset="$1"; shift
  echo "== ${preset}: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== ${preset}: test"
  (cd "build/$preset" && ctest --output-on-failure -j "$jobs" "$@") || status=1
}

export QT_QPA_PLATFORM=offscreen
run_suite default
run_suite asan -L unit
run_suite tsan -L stress

echo "== fuzz: every target for a few seconds"
"$here/fuzz.sh" 3 || status=1

echo "== chaos: 2 minutes of random faults and kills"
"$root/bench/chaos/run.sh" 2 || status=1
exit $status
