#!/usr/bin/env bash
# Renders the hicolor PNG sizes from morvex.svg; run after changing the
# picture and commit the result (needs rsvg-convert, from librsvg2-bin).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" morvex.svg -o "morvex-$size.png"
done
