#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Wagenuhr
# need, where they are missing, and the German locale the tests use. With
# --package also the tools that make and check the Debian package.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  libicu-dev libical-dev qt6-base-dev libfontconfig-dev qt6-translations-l10n
  libzip-dev libexpat1-dev libxlsxwriter-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-dev
  locales hyperfine time desktop-file-utils libglib2.0-bin python3 khal libreoffice-calc-nogui
  fontconfig fonts-dejavu-core fonts-liberation2
  qt6ct xvfb libxcb1-dev xdotool
  dbus-daemon dbus-bin qt6-wayland weston
  systemd
  poppler-utils
)
if [ "${1:-}" = "--package" ]; then
  packages+=(dpkg-dev file lintian appstream man-db)
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
fi

if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  $sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
