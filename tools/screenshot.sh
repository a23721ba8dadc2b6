#!/bin/sh
# Makes the pictures of the main window for the README from offscreen grabs:
# docs/window.png, the entry and info panels and the grid's context menu
# beside it, the file dialog of the table export (docs/file-dialog-de.png),
# the window with three further kinds of deadline and its entry panel
# (docs/window-kinds.png, docs/window-kinds-entry.png), all under a German
# locale, and docs/window-dark.png and docs/window-kinds-dark.png with Debian's qt6ct and its "darker"
# colour scheme (package qt6ct).
#
#   tools/screenshot.sh [BUILD_DIR]     (default: build)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
cmake --build "$build" --target window_shot
mkdir -p "$root/docs"
export QT_QPA_PLATFORM=offscreen LC_ALL=de_DE.UTF-8
unset LANGUAGE
shot="$build/src/app/window_shot"
"$shot" "$root/docs/window.png"
"$shot" "$root/docs/window-entry.png" entry
"$shot" "$root/docs/window-info.png" info
"$shot" "$root/docs/window-menu.png" menu
"$shot" "$root/docs/file-dialog-de.png" export
"$shot" "$root/docs/window-kinds.png" fristen
"$shot" "$root/docs/window-kinds-entry.png" fristen-eingabe

# qt6ct reads its settings from the user's configuration folder; a folder of
# its own keeps the user's settings out of the picture.
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
mkdir -p "$config/qt6ct"
cat > "$config/qt6ct/qt6ct.conf" <<CONF
[Appearance]
color_scheme_path=/usr/share/qt6ct/colors/darker.conf
custom_palette=true
style=Fusion
CONF
XDG_CONFIG_HOME="$config" QT_QPA_PLATFORMTHEME=qt6ct "$shot" "$root/docs/window-dark.png"
XDG_CONFIG_HOME="$config" QT_QPA_PLATFORMTHEME=qt6ct "$shot" "$root/docs/window-kinds-dark.png" fristen
echo "wrote $root/docs/window.png, window-entry.png, window-info.png, window-menu.png, file-dialog-de.png," \
    "window-kinds.png, window-kinds-entry.png, window-dark.png, window-kinds-dark.png"
