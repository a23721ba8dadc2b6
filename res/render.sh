#!/bin/sh
# Renders the window's pictures from their SVG sources at the sizes the
# window uses. Needs rsvg-convert (Debian: librsvg2-bin). The PNGs are kept
# in the repository, so building the program does not need this script.
set -eu
cd "$(dirname "$0")"
rsvg-convert -w 16 -h 16 icon.svg -o icon-16.png
rsvg-convert -w 32 -h 32 icon.svg -o icon-32.png
# The icon of the menu and autostart entries.
rsvg-convert -w 128 -h 128 icon.svg -o icon-128.png
rsvg-convert -w 20 -h 20 info.svg -o info-20.png
rsvg-convert -w 32 -h 32 emblem.svg -o emblem-32.png
