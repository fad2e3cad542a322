#!/usr/bin/env bash
# Installs what is missing, checks the formatting of every C++ source, builds everything and runs
# every test: the full suite (unit, e2e, gui), the core unit tests again under AddressSanitizer +
# UBSan, the stress tests under ThreadSanitizer, and a short run of every fuzz target and a 2-minute
# chaos run. Each sanitizer stage builds only the test programs it runs. Ends by naming every stage
# and test that failed (a long log keeps only its ends).
# Exits non-zero when anything fails.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(dirname "$here")"
"$here/bootstrap.sh"
cd "$root"

jobs="$(nproc 2>/dev/null || echo 2)"
# Compiler cache hits whatever folder the clone sits in.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
failures=()
started=$SECONDS

stage_time() { echo "($(( (SECONDS - $1) / 60 )) min $(( (SECONDS - $1) % 60 )) s)"; }

run_suite() {  # preset, build target, ctest arguments...
  local preset="$1" target="$2"; shift 2
  local begun=$SECONDS
  echo "== ${preset}: configure and build ${target}"
  if ! { cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset" -j "$jobs" --target "$target"; }; then
    failures+=("${preset}: build")
    return
  fi
  echo "== ${preset}: test"
  if ! (cd "build/$preset" && ctest --output-on-failure -j "$jobs" "$@"); then
    local failed="build/$preset/Testing/Temporary/LastTestsFailed.log"
    if [ -s "$failed" ]; then
      while IFS= read -r line; do failures+=("${preset}: ${line#*:}"); done <"$failed"
    else
      failures+=("${preset}: ctest")
    fi
  fi
  echo "== ${preset}: done $(stage_time "$begun")"
}

run_stage() {  # name, command...
  local name="$1" begun=$SECONDS; shift
  echo "== ${name}"
  "$@" || failures+=("$name")
  echo "== ${name}: done $(stage_time "$begun")"
}

run_stage "format: every C++ source as .clang-format says" "$here/check-format.sh"
export QT_QPA_PLATFORM=offscreen
run_suite default all
run_suite asan tests_unit -L unit
run_suite tsan tests_stress -L stress
run_stage "fuzz: every target for a few seconds" "$here/fuzz.sh" 3
run_stage "chaos: 2 minutes of random faults and kills" "$root/bench/chaos/run.sh" 2

echo "== test command: $(stage_time "$started")"
if [ ${#failures[@]} -eq 0 ]; then
  echo "== every stage passed"
  exit 0
fi
echo "== FAILED (${#failures[@]}):"
printf '   %s\n' "${failures[@]}"
exit 1
