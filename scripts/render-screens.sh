#!/bin/sh
# Renders every state of the main window (the first screen, batch, empty list, hot
# directory, a running batch, the batch panel with a long list in a resized window, the
# status bar during a run), the end-of-run questions, every page of the options dialog, both
# watermark editors, the add-folder and the work-folder dialogs to PNG files with the
# offscreen platform, for the user guide and for review.
# Usage: scripts/render-screens.sh [output folder] (default: build/screens)
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${ORVALIS_BUILD_DIR:-$source_dir/build}
out_dir=${1:-$build_dir/screens}

if [ ! -f "$build_dir/build.ninja" ] && [ ! -f "$build_dir/Makefile" ]; then
    cmake -S "$source_dir" -B "$build_dir" -G Ninja
fi
cmake --build "$build_dir" --target ui_mainwindow orvalis
mkdir -p "$out_dir"
out_dir=$(cd "$out_dir" && pwd)
# The test redirects every per-user folder into a temporary one; nothing of the user's changes.
QT_QPA_PLATFORM=offscreen ORVALIS_SCREENS_DIR="$out_dir" \
    timeout 300 "$build_dir/tests/ui_mainwindow" --gtest_filter='Screens.*'
ls -1 "$out_dir"/*.png
