#!/bin/sh
# Builds and runs the batch list benchmark against a build folder (default: build).
# Usage: bench/batch_list_bench.sh [build-folder]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
build=${1:-$source_dir/build}
ninja -C "$build" orvalis_batch >/dev/null
lib=$build/src/base
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
c++ -std=c++20 -O2 -fPIC -DQT_NO_KEYWORDS -I"$source_dir/src" -I"$source_dir/src/base" \
    $(pkg-config --cflags Qt6Core) "$here/batch_list_bench.cpp" -o "$out/batch_list_bench" \
    "$lib/liborvalis_batch.a" "$lib/liborvalis_conversion.a" "$lib/liborvalis_engine.a" "$lib/liborvalis_runlog.a" \
    "$lib/liborvalis_workfolder.a" "$lib/liborvalis_printer.a" "$lib/liborvalis_settings.a" "$lib/liborvalis_lang.a" \
    "$lib/liborvalis_platform.a" "$lib/liborvalis_util.a" $(pkg-config --libs Qt6Core Qt6DBus)
"$out/batch_list_bench"
