#!/usr/bin/env bash
# Installs what is missing, builds what changed and runs every test.
# ORVALIS_CLEAN_BUILD=1 deletes the build folder first.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
if [ "${ORVALIS_CLEAN_BUILD:-0}" = 1 ]; then
  rm -rf "${ORVALIS_BUILD_DIR:-build}"
fi
build=$(bash scripts/configure.sh)
cmake --build "$build"
cd "$build"
ctest --output-on-failure --timeout 900 -j2
