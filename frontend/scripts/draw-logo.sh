#!/usr/bin/env bash
# Draws the brand logo (171 x 161, transparent corners) into src/assets/lu-logo.png.
# Uses the binary of Debian's imagemagick package.
set -euo pipefail
cd "$(dirname "$0")/.."
/usr/bin/convert -size 171x161 xc:none \
  -fill '#ffce12' -draw 'roundrectangle 6,6 164,154 34,34' \
  -fill '#0f1413' -draw 'circle 85,82 85,32' \
  -fill '#ffce12' -draw 'circle 85,82 85,54' \
  -fill '#0f1413' -draw 'circle 85,82 85,68' \
  -fill '#f4efe6' -draw 'circle 101,66 101,60' \
  -fill '#0f1413' -draw 'polygon 132,20 137,33 150,38 137,43 132,56 127,43 114,38 127,33' \
  -depth 8 -define png:color-type=6 src/assets/lu-logo.png
