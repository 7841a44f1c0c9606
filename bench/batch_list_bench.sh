#!/usr/bin/env bash
# The batch list with 10,000 documents: adding, sorting by each column, removing duplicates,
# and scanning a tree of 100,000 files (bench/batch_list_bench.cpp, built with the program).
# No peer column: no other converter keeps such a list.
# Usage: bench/batch_list_bench.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target batch_list_bench >/dev/null
"$build/bench/batch_list_bench"
