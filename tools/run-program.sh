#!/usr/bin/env bash
# Installs what is missing, builds Wagenuhr and starts it. Arguments are
# passed on to the program (for example "auto").
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target FRISTWART

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Kein Bildschirm gefunden (weder DISPLAY noch WAYLAND_DISPLAY gesetzt): das Programm wurde gebaut (build/src/app/FRISTWART), aber nicht gestartet."
  exit 1
fi
exec build/src/app/FRISTWART "$@"
