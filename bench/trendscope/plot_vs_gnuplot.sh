#!/usr/bin/env bash
# Whole-program benchmark: `trendscope --plot FILE --png` against gnuplot drawing the same column of the
# same 1,000,000-row protocol to a PNG of the same size with its plain `png` terminal (gnuplot reads the
# rows through a two-field awk step that turns the date into seconds), on a smooth furnace run and on a
# steep sawtooth. Both run from a warm page cache, RUNS times each, alternating; the median wall times
# and their ratio are printed per shape (target: at most 0.25 of gnuplot's time on both).
# usage: bench/trendscope/plot_vs_gnuplot.sh BIN_DIR [ROWS] [RUNS]
# BIN_DIR holds trendscope and make_trendscope_protocol. gnuplot is installed (gnuplot-nox) when missing.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
bin="$(cd "${1:?usage: plot_vs_gnuplot.sh BIN_DIR [ROWS] [RUNS]}" && pwd)"
rows="${2:-1000000}"
runs="${3:-5}"
width=1100 height=700

if ! command -v gnuplot >/dev/null; then
  as_root=(); [ "$(id -u)" -ne 0 ] && as_root=(sudo)
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q --no-install-recommends gnuplot-nox >/dev/null
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

seconds() {  # wall time of a command, in seconds
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { print b - a }' 
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

printf 'rows: %d, picture %dx%d, %d runs each (median wall time)\n' "$rows" "$width" "$height" "$runs"
for shape in smooth sawtooth; do
  protocol="$work/$shape.csv"
  "$bin/make_trendscope_protocol" "$protocol" "$rows" "$shape"
  cat "$protocol" >/dev/null  # warm the page cache for both
  cat > "$work/plot.gp" <<GP
set terminal png size $width,$height
set output '$work/gnuplot.png'
set xdata time
set timefmt '%s'
set format x "%H:%M\n%d.%m.%y"
unset key
plot '< awk -f $here/to_seconds.awk $protocol' using 1:2 with lines lc rgb 'black' lw 2
GP
  : > "$work/trendscope.times"
  : > "$work/gnuplot.times"
  rm -f "$work/trendscope.png" "$work/gnuplot.png"
  for ((i = 0; i < runs; i++)); do
    seconds env -u DISPLAY -u WAYLAND_DISPLAY "$bin/trendscope" --plot "$protocol" --png "$work/trendscope.png" \
      --size "${width}x${height}" >> "$work/trendscope.times"
    seconds gnuplot "$work/plot.gp" >> "$work/gnuplot.times"
  done
  [ -s "$work/trendscope.png" ] && [ -s "$work/gnuplot.png" ] || { echo "a picture is missing" >&2; exit 1; }
  ts=$(median < "$work/trendscope.times")
  gp=$(median < "$work/gnuplot.times")
  printf '%-8s trendscope --plot --png: %.3f s   awk + gnuplot (png): %.3f s   ratio: %.3f (target at most 0.25)\n' \
    "$shape" "$ts" "$gp" "$(awk -v a="$ts" -v b="$gp" 'BEGIN { print a / b }')"
  rm -f "$protocol"
done
