#!/bin/sh
# Renders the window's pictures from their SVG sources at the sizes the
# window uses. Needs rsvg-convert (Debian: librsvg2-bin). The PNGs are kept
# in the repository, so building the program does not need this script.
set -eu
cd "$(dirname "$0")"
rsvg-convert -w 16 -h 16 icon.svg -o icon-16.png
rsvg-convert -w 32 -h 32 icon.svg -o icon-32.png
# The icon of the menu entry and, in the package, the hicolor theme's sizes.
for size in 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" icon.svg -o "icon-$size.png"
done
rsvg-convert -w 20 -h 20 info.svg -o info-20.png
rsvg-convert -w 32 -h 32 emblem.svg -o emblem-32.png
