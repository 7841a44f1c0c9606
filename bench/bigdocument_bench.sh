#!/usr/bin/env bash
# What a 100,000-line text document takes, step by step, from the command line: the engine
# and the printer (document to PDF), then the ePub step on the route it takes (the tagged
# PDF's structure), then the same PDF without its structure through calibre, the route of
# an untagged PDF or a print that leaves pages out. The ePub step's bound
# (EpubConversionTimeLimit) must cover both routes with room to spare.
# Usage: bench/bigdocument_bench.sh [build folder] [lines]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
lines=${2:-100000}
orvalis="$build/bin/orvalis"
ebook="$build/bin/ebook"
[ -x "$orvalis" ] && [ -x "$ebook" ] || { echo "build first: $orvalis or $ebook is missing" >&2; exit 1; }

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home"/{config,data,runtime,tmp,out}
chmod 700 "$home/runtime"
export XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/runtime" TMPDIR="$home/tmp"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

words=(harbour lantern tide keeper ship dawn quiet water evening chronicle seven swayed above counted before)
awk -v n="$lines" -v list="${words[*]}" 'BEGIN {
  split(list, w, " "); srand(1)
  for (i = 1; i <= n; i++) {
    line = "Line " i ":"
    for (j = 0; j < 8; j++) line = line " " w[int(rand() * length(w)) + 1]
    print line
  }
}' > "$home/big.txt"

now() { date +%s.%N; }
seconds() { awk -v x="$1" -v y="$2" 'BEGIN {printf "%.1f", y - x}'; }
# The run log's time of the last line that holds a text, in seconds since the epoch.
logged() { grep -F -- "$1" "$home"/data/Korvena/C/\$VELL/tmp/*.log | tail -1 | cut -c1-19 | xargs -I{} date -d {} +%s; }

# A small document first, so the engine's profile is made before the measured run.
"$orvalis" tests/corpus/textract/rtf/raw_text.rtf "$home/out/warm.epub" >/dev/null 2>&1 || true

t0=$(now)
code=0
"$orvalis" "$home/big.txt" "$home/out/big.epub" 2>"$home/err" || code=$?
t1=$(now)
printf '%-48s %s\n' "document" "$lines lines of text, $(du -k "$home/big.txt" | cut -f1) KB"
printf '%-48s %s\n' "orvalis exit code" "$code $(cat "$home/err")"
printf '%-48s %s s\n' "whole command line" "$(seconds "$t0" "$t1")"
pdf="$home/data/Korvena/C/\$VELL/tmp/tmp.pdf"
printf '%-48s %s\n' "printed PDF" "$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}') pages"
printed=$(logged "Orvalis:-WordObject free OK")
begun=$(logged "Orvalis:-WordObject Create OK")
ended=$(logged "command Create output file")
printf '%-48s %s s\n' "document to PDF (open, export, printer side)" "$((printed - begun))"
printf '%-48s %s s (%s)\n' "ePub step" "$((ended - printed))" "$(grep -o 'ebook: path: [a-z]*' "$home"/data/Korvena/C/\$VELL/tmp/*.log | tail -1)"

qpdf --empty --pages "$pdf" -- "$home/untagged.pdf"
t2=$(now)
"$ebook" "$home/untagged.pdf" "$home/out/calibre.epub" --no-default-epub-cover --time-limit=7200 2>"$home/err-calibre" || true
t3=$(now)
printf '%-48s %s s (%s)\n' "ePub step through calibre, same pages" "$(seconds "$t2" "$t3")" "$(tail -1 "$home/err-calibre")"
printf '%-48s %s\n' "load average at the end" "$(cut -d' ' -f1-3 /proc/loadavg)"
