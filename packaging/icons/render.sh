#!/usr/bin/env bash
# Renders the icon's PNG sizes from the SVG (librsvg2-bin's rsvg-convert); run after editing it.
set -euo pipefail
cd "$(dirname "$0")"
for size in 64 128 256; do
  rsvg-convert --width "$size" --height "$size" com.vostrel.trainsim.svg \
    --output "com.vostrel.trainsim-$size.png"
done
