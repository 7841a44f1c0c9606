#!/bin/sh
# Builds and runs the batch run benchmark (20 corpus documents, real chain) against a build folder (default: build).
# Usage: bench/batch_run_bench.sh [build-folder]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
build=${1:-$source_dir/build}
ninja -C "$build" orvalis_batch >/dev/null
lib=$build/src/base
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
c++ -std=c++20 -O2 -fPIC -DQT_NO_KEYWORDS -I"$source_dir/src" -I"$source_dir/src/base" \
    $(pkg-config --cflags Qt6Core) "$here/batch_run_bench.cpp" -o "$out/batch_run_bench" \
    "$lib/liborvalis_batch.a" "$lib/liborvalis_conversion.a" "$lib/liborvalis_engine.a" "$lib/liborvalis_runlog.a" \
    "$lib/liborvalis_workfolder.a" "$lib/liborvalis_printer.a" "$lib/liborvalis_settings.a" "$lib/liborvalis_lang.a" \
    "$lib/liborvalis_platform.a" "$lib/liborvalis_util.a" $(pkg-config --libs Qt6Core Qt6DBus Qt6Network)
ninja -C "$build" vellengine ebook VellConvertToPDF printerconfig >/dev/null
home=$(mktemp -d)
XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home TMPDIR=$home "$out/batch_run_bench" "$build/bin" "$source_dir/tests/corpus"
rm -rf "$home"
