#!/usr/bin/env bash
# Fault case: the work folder's disk runs full while the printer side writes the PDF (a 40 KB
# tmpfs mounted over the work folder in a mount namespace of its own; needs root). Runs
# `orvalis DOC OUT.epub` in a private user world, the engine warm, and prints one line: the
# outcome (held / FAILED), the exit code, the seconds it took and the program's reason.
# Held means: exit 9 within 20 s (the printer time-out is 60 s) with "no space left on
# device" in the reason.
# Usage: bench/faults/full_work_folder.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
orvalis="$build/bin/orvalis"
document=tests/corpus/textract/docx/raw_text.docx
case_name="full work folder"
[ -x "$orvalis" ] || { echo "$case_name: not run (build first: $orvalis is missing)"; exit 1; }
if [ "$(id -u)" -ne 0 ] || ! command -v unshare >/dev/null; then
  echo "$case_name: not run (a small disk of its own needs root and unshare)"; exit 0
fi

home=$(mktemp -d)
# This world's engine, found by its own socket, ends with the case.
end_engine() {
  local pids
  pids=$(pgrep -f -- "--serve $home/runtime/orvalis-engine.socket" || true)
  [ -z "$pids" ] || kill $pids 2>/dev/null || true
}
trap 'end_engine; rm -rf "$home"' EXIT
mkdir -p "$home"/{config,data,runtime,tmp,out}
chmod 700 "$home/runtime"
export XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/runtime" TMPDIR="$home/tmp"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

# A first conversion makes the work folder and starts the engine.
code=0
"$orvalis" "$document" "$home/out/warm.epub" >/dev/null 2>"$home/warm.err" || code=$?
[ "$code" -eq 8 ] || { echo "$case_name: not run (the warm-up conversion ended with $code: $(tail -1 "$home/warm.err"))"; exit 1; }
work="$home/data/Korvena/C/\$VELL/tmp"

start=$(date +%s.%N)
code=0
unshare -m /bin/sh -c 'work="$1"; shift; mount -t tmpfs -o size=40k tmpfs "$work" || exit 97; exec "$@"' \
  sh "$work" "$orvalis" "$document" "$home/out/book.epub" >/dev/null 2>"$home/full.err" || code=$?
seconds=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN {printf "%.1f", b - a}')
reason=$(tail -1 "$home/full.err")
outcome=FAILED
if [ "$code" -eq 9 ] && awk -v s="$seconds" 'BEGIN {exit !(s < 20)}' && grep -qi "no space left on device" <<<"$reason"; then
  outcome=held
fi
echo "$case_name: $outcome (exit $code after $seconds s): $reason"
