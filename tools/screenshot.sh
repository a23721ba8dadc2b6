#!/bin/sh
# Makes the picture of the main window for the README: docs/window.png (and
# the entry and info panels beside it) from an offscreen grab.
#
#   tools/screenshot.sh [BUILD_DIR]     (default: build)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
cmake --build "$build" --target window_shot
mkdir -p "$root/docs"
export QT_QPA_PLATFORM=offscreen
"$build/src/app/window_shot" "$root/docs/window.png"
"$build/src/app/window_shot" "$root/docs/window-entry.png" entry
"$build/src/app/window_shot" "$root/docs/window-info.png" info
echo "wrote $root/docs/window.png, window-entry.png, window-info.png"
