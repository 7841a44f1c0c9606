#!/usr/bin/env bash
# Installs every Debian package Orvalis needs to build, run and test, and only those missing.
# This is the one place that names packages.
# --accessibility also installs the accessibility checker (Ace by DAISY, driving Debian's
# chromium) into <build folder>/ace; bench/accessibility.sh runs it from there.
# --benchmark also installs what the benchmarks compare with and look through (pandoc,
# strace).
# Usage: scripts/install-deps.sh [--benchmark] [--accessibility [build folder]]
set -euo pipefail
cd "$(dirname "$0")/.."

accessibility=0
benchmark=0
if [ "${1:-}" = "--benchmark" ]; then
  benchmark=1
  shift
fi
if [ "${1:-}" = "--accessibility" ]; then
  accessibility=1
  ace_dir="${2:-build}/ace"
fi

packages=(
  # build
  cmake ninja-build g++ pkg-config ccache
  qt6-base-dev qt6-base-dev-tools libgl-dev
  # asking for the X display before Qt starts, as Qt's xcb platform does
  libxcb1-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # document engine: the full Writer, not -nogui, which leaves out the dialog and window
  # definitions that LibreOfficeKit builds a view from (without them a document with a
  # comment does not load)
  libreoffice-writer libreofficekit-dev
  # printer side and ePub converter (poppler's own classes read tagged PDFs, libzip writes the book)
  ghostscript qpdf calibre libpoppler-private-dev libzip-dev
  # desktop integration and fonts
  xdg-utils fonts-dejavu-core
  # checking outputs in tests; zlib packs the documents the tests make
  poppler-utils epubcheck unzip zlib1g-dev
  # the fault-injection script makes its fixtures (zip bomb, linked picture) with python3;
  # the corpus benchmark drives LibreOffice through python3-uno for its reference texts
  python3 python3-uno
  # the desktop tests: a display of their own, a window manager, a notification area,
  # a user's clicks and keys, window stacking (xprop) and another program's window (xmessage)
  xvfb openbox trayer xdotool x11-utils
  # the program's icon rendered from its SVG; the Debian package: its library dependencies
  # (dpkg-shlibdeps), and the checks of the package, its menu entry, AppStream data and
  # manual page
  librsvg2-bin dpkg-dev lintian desktop-file-utils appstream man-db
  # queue workers: the rabbitmq-c client library, and the broker the end-to-end tests start
  # privately (its sbin scripts run as the user, never the system's service)
  librabbitmq-dev rabbitmq-server
  # printing to ePub from any program: the printer application library our printer is built
  # on, and the CUPS the end-to-end tests start privately (cups-filters brings pdftopdf)
  cups cups-filters libpappl-dev libcups2-dev
)
if [ $benchmark -eq 1 ]; then
  # the peer the command line is timed against beside soffice, and the system call trace
  # that shows the phases of one conversion
  packages+=(pandoc strace)
fi
if [ $accessibility -eq 1 ]; then
  # node from another source already carries its npm; Debian's npm would conflict with it
  packages+=(nodejs chromium)
  command -v npm >/dev/null || packages+=(npm)
fi

# Ace and its puppeteer runner, pinned, without puppeteer's own browser download.
install_ace() {
  [ $accessibility -eq 1 ] || return 0
  [ -x "$ace_dir/node_modules/.bin/ace-cli" ] && return 0
  mkdir -p "$ace_dir"
  PUPPETEER_SKIP_DOWNLOAD=1 PUPPETEER_SKIP_CHROMIUM_DOWNLOAD=1 \
    npm install --prefix "$ace_dir" --no-audit --no-fund --ignore-scripts \
    @daisy/ace-cli@1.4.6 @daisy/ace-axe-runner-puppeteer@1.4.6 >/dev/null
}

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  install_ace
  exit 0
fi

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
install_ace
