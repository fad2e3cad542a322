#!/usr/bin/env bash
# Renders the PNG sizes of every icon from its SVG (needs rsvg-convert, Debian package librsvg2-bin).
# The PNGs are committed, so building and packaging need no SVG renderer; run this after editing an SVG.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
for svg in "$here"/*.svg; do
  name="$(basename "$svg" .svg)"
  for size in 16 24 32 48 64 128 256; do
    mkdir -p "$here/png/$size"
    rsvg-convert -w "$size" -h "$size" "$svg" -o "$here/png/$size/$name.png"
  done
done
