#!/usr/bin/env bash
# Builds the Debian package from the build folder (build/, or $ORVALIS_BUILD_DIR) and prints
# the .deb's path. The program is built first when something changed; the tests are not
# built, and nothing already built is built again.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh >&2
build=$(bash scripts/configure.sh)
cmake --build "$build" --target orvalis_program >&2
build=$(cd "$build" && pwd)
rm -f "$build"/package/orvalis_*.deb
(cd "$build" && cpack --config CPackConfig.cmake >&2)
deb=$(ls "$build"/package/orvalis_*.deb)
echo "$deb"
