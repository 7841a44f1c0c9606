#!/usr/bin/env bash
# Installs every Debian package Orvalis needs to build, run and test, and only those missing.
# This is the one place that names packages.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config ccache
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # document engine
  libreoffice-writer-nogui libreofficekit-dev
  # printer side and ePub converter (poppler's own classes read tagged PDFs, libzip writes the book)
  ghostscript qpdf calibre libpoppler-private-dev libzip-dev
  # desktop integration and fonts
  xdg-utils fonts-dejavu-core
  # checking outputs in tests
  poppler-utils epubcheck unzip
  # the desktop tests: a display of their own, a window manager, a notification area,
  # a user's clicks and keys, window stacking (xprop) and another program's window (xmessage)
  xvfb openbox trayer xdotool x11-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
