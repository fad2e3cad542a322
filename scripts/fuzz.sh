#!/usr/bin/env bash
# Runs the coverage-guided fuzz targets (tests/fuzz) for SECONDS each, one after the other, and prints
# per target the executions, the coverage (edges and features), the corpus size and the findings.
#
#   ./scripts/fuzz.sh [SECONDS] [TARGET...]      default: 60 seconds, every target
#
# Builds the fuzz preset first (clang, libFuzzer, AddressSanitizer, UBSan). Each target grows its own
# corpus in build/fuzz/corpus/<target>, starting from the committed seeds in tests/fuzz/corpus/<target>;
# findings (crash-, timeout-, oom-, leak- files) land in build/fuzz/findings/<target>. A finding is a
# fault: mend it and copy the file to tests/fuzz/regressions/<target>/, where the unit tests replay it.
# FUZZ_RUNS=N ends each target after N executions if that comes first. Exits 1 when any target found
# something.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(dirname "$here")"
cd "$root"

seconds="${1:-60}"
shift || true
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
  echo "usage: $0 [SECONDS] [TARGET...]" >&2
  exit 2
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc 2>/dev/null || echo 2)" --target fuzz_targets >/dev/null

build="$root/build/fuzz"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in tests/fuzz/targets/*.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi

# The profile-file readers read the whole file again for every lookup: their inputs stay short.
extra_flags() {
  case "$1" in
    profile_ini | opc_tag_file) echo "-max_len=1024" ;;
    devices_set) echo "-max_len=512" ;;  # every device also allocates its program cache
  esac
}

# The last value of a libFuzzer statistic ("cov: 123") in a log.
last_stat() { grep -o "$1: [0-9]*" "$2" | tail -n 1 | grep -o '[0-9]*$' || echo 0; }

status=0
printf '%-18s %12s %8s %8s %8s %9s\n' target executions edges features corpus findings
for target in "${targets[@]}"; do
  binary="$build/bin/fuzz_$target"
  if [ ! -x "$binary" ]; then
    echo "fuzz: no target $target" >&2
    exit 2
  fi
  corpus="$build/corpus/$target"
  findings="$build/findings/$target"
  log="$build/logs/$target.log"
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  found_before=$(find "$findings" -type f | wc -l)
  # New units go into the first folder, so the committed seeds stay as they are.
  "$binary" -max_total_time="$seconds" -runs="${FUZZ_RUNS:--1}" -timeout=10 -rss_limit_mb=2048 \
    -malloc_limit_mb=1024 -print_final_stats=1 -artifact_prefix="$findings/" $(extra_flags "$target") \
    "$corpus" "$root/tests/fuzz/corpus/$target" >"$log" 2>&1 || true
  found=$(( $(find "$findings" -type f | wc -l) - found_before ))
  executions=$(last_stat 'stat::number_of_executed_units' "$log")
  printf '%-18s %12s %8s %8s %8s %9s\n' "$target" "$executions" "$(last_stat cov "$log")" \
    "$(last_stat ft "$log")" "$(find "$corpus" -type f | wc -l)" "$found"
  if [ "$executions" -eq 0 ]; then
    status=1
    echo "    the target did not run, see $log" >&2
  elif [ "$found" -gt 0 ]; then
    status=1
    grep -m 3 -E 'fuzz property failed|ERROR: (AddressSanitizer|libFuzzer|LeakSanitizer)|runtime error' "$log" | sed 's/^/    /' || true
    echo "    see $log and $findings" >&2
  fi
done
exit $status
