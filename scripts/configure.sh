#!/usr/bin/env bash
# Configures the build folder once; the run and test commands share it, so neither rebuilds
# what the other made. Prints the build folder's path.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${ORVALIS_BUILD_DIR:-build}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
    -DORVALIS_WERROR=ON >/dev/null
fi
echo "$build"
