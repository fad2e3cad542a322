#!/usr/bin/env bash
# Whole-program benchmark of the sealed protocols and the run quality report:
#   - the report of a 24-hour run at one row a second (86,400 rows) to JSON and to PDF, on a smooth
#     run and on a noisy one (±20 °C every second: the hard case for the chart and the band rules);
#   - 100 runs of 4 hours into one PDF;
#   - trendscope --verify on an archive of 10,000 sealed protocols (each with its sidecar).
# Median wall times of RUNS runs each, from a warm page cache.
# usage: bench/report/report_bench.sh BIN_DIR [RUNS]
# BIN_DIR holds trendscope and make_report_runs.
set -euo pipefail
bin="$(cd "${1:?usage: report_bench.sh BIN_DIR [RUNS]}" && pwd)"
runs="${2:-3}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"

seconds() {  # wall time of a command, in seconds; its failure ends the benchmark
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>"$work/stderr" || { echo "failed: $*" >&2; cat "$work/stderr" >&2; exit 1; }
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { print b - a }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
timed() {  # label, command...: the median of RUNS runs
  local label="$1" times=()
  shift
  for ((i = 0; i < runs; i++)); do times+=("$(seconds "$@")"); done
  printf '%-58s %8.3f s\n' "$label" "$(printf '%s\n' "${times[@]}" | median)"
}
trendscope() { env -u DISPLAY -u WAYLAND_DISPLAY "$bin/trendscope" "$@"; }

"$bin/make_report_runs" run "$work/smooth.csv" 86400 smooth
"$bin/make_report_runs" run "$work/noisy.csv" 86400 noisy
mkdir "$work/hundred"
"$bin/make_report_runs" archive "$work/hundred" 100 14400
"$bin/make_report_runs" archive "$work/archive" 10000 60
cat "$work"/*.csv "$work"/hundred/* "$work"/archive/* >/dev/null  # warm the page cache

echo "runs: $runs each (median wall time)"
timed "24 h at 1 row/s (86,400 rows), smooth: --json" trendscope --report "$work/smooth.csv" --json
timed "24 h at 1 row/s (86,400 rows), smooth: --pdf" trendscope --report "$work/smooth.csv" --pdf "$work/smooth.pdf"
timed "24 h at 1 row/s (86,400 rows), noisy: --json" trendscope --report "$work/noisy.csv" --json
timed "24 h at 1 row/s (86,400 rows), noisy: --pdf" trendscope --report "$work/noisy.csv" --pdf "$work/noisy.pdf"
timed "100 runs of 14,400 rows into one PDF (100 pages)" \
  trendscope --report "$work"/hundred/*.csv --pdf "$work/hundred.pdf"
timed "--verify on 10,000 sealed protocols (60 rows each)" trendscope --verify "$work/archive"
printf 'PDF sizes: smooth %s bytes, noisy %s bytes, 100 runs %s bytes\n' \
  "$(stat -c %s "$work/smooth.pdf")" "$(stat -c %s "$work/noisy.pdf")" "$(stat -c %s "$work/hundred.pdf")"
