#!/usr/bin/env bash
# Seconds per document: `orvalis IN OUT.epub` against LibreOffice's own ePub export
# (`soffice --headless --convert-to epub`), side by side, each document a new run of both;
# ours finds the user's engine warm from the run before, as a user's would, and soffice its
# profile in place. Also the first run of a new login (engine not yet running).
# Prints every figure, the median of each, and their ratio (ours / LibreOffice's).
# Usage: bench/conversion_bench.sh [build folder] [rounds]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rounds=${2:-1}
orvalis="$build/bin/orvalis"
corpus=tests/corpus
[ -x "$orvalis" ] || { echo "build first: $orvalis is missing" >&2; exit 1; }

home=$(mktemp -d)
# The user's document engine stays warm between runs; it ends with the benchmark.
end_engine() {
  local pattern="--serve $home/runtime/orvalis-engine.socket"
  pkill -f -- "$pattern" 2>/dev/null || return 0
  for _ in $(seq 50); do pgrep -f -- "$pattern" >/dev/null || return 0; sleep 0.1; done
  pkill -9 -f -- "$pattern" 2>/dev/null || true
}
trap 'end_engine; rm -rf "$home"' EXIT
mkdir -p "$home"/{config,data,runtime,tmp,ours,theirs,lo-profile}
chmod 700 "$home/runtime"
export XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/runtime" TMPDIR="$home/tmp"
unset DISPLAY WAYLAND_DISPLAY

documents=(
  textract/doc/raw_text.doc textract/docx/raw_text.docx textract/docx/paragraphs_and_tables.docx
  textract/rtf/raw_text.rtf textract/txt/raw_text.txt made/letter.wri
  mammoth/simple-list.docx mammoth/footnote-hyperlink.docx mammoth/tiny-picture.docx
)

now() { date +%s.%N; }
median() { sort -g | awk '{a[NR]=$1} END {if (NR%2) print a[(NR+1)/2]; else print (a[NR/2]+a[NR/2+1])/2}'; }

# Warm both sides once so neither pays for a cold disk cache.
"$orvalis" "$corpus/textract/rtf/raw_text.rtf" "$home/ours/warm.epub" >/dev/null 2>&1 || true
soffice -env:UserInstallation="file://$home/lo-profile" --headless --convert-to epub --outdir "$home/theirs" \
  "$corpus/textract/rtf/raw_text.rtf" >/dev/null 2>&1 || true

# The first command line of a new login: the engine is not running yet.
end_engine
t0=$(now)
code=0
"$orvalis" "$corpus/textract/rtf/raw_text.rtf" "$home/ours/cold.epub" >/dev/null 2>"$home/cold.err" || code=$?
[ "$code" -eq 8 ] || { echo "orvalis failed (cold, exit code $code):" >&2; cat "$home/cold.err" >&2; }
t1=$(now)
soffice -env:UserInstallation="file://$home/lo-profile" --headless --convert-to epub --outdir "$home/theirs" \
  "$corpus/textract/rtf/raw_text.rtf" >/dev/null 2>&1 || true
t2=$(now)
printf 'first command line, engine cold: orvalis %.2f s, soffice %.2f s\n' \
  "$(awk -v x="$t0" -v y="$t1" 'BEGIN {print y - x}')" "$(awk -v x="$t1" -v y="$t2" 'BEGIN {print y - x}')"

ours=() theirs=()
printf '%-45s %10s %10s\n' document orvalis soffice
for round in $(seq "$rounds"); do
  for doc in "${documents[@]}"; do
    name=$(basename "$doc"); stem="${name%.*}-${name##*.}"
    t0=$(now)
    code=0
    "$orvalis" "$corpus/$doc" "$home/ours/$stem.epub" >/dev/null 2>&1 || code=$?
    [ "$code" -eq 8 ] || echo "orvalis failed on $doc (exit code $code)" >&2
    t1=$(now)
    soffice -env:UserInstallation="file://$home/lo-profile" --headless --convert-to epub --outdir "$home/theirs" \
      "$corpus/$doc" >/dev/null 2>&1 || echo "soffice failed on $doc" >&2
    t2=$(now)
    a=$(awk -v x="$t0" -v y="$t1" 'BEGIN {print y - x}'); b=$(awk -v x="$t1" -v y="$t2" 'BEGIN {print y - x}')
    ours+=("$a"); theirs+=("$b")
    printf '%-45s %10.2f %10.2f\n' "$doc" "$a" "$b"
  done
done
m1=$(printf '%s\n' "${ours[@]}" | median)
m2=$(printf '%s\n' "${theirs[@]}" | median)
printf 'median seconds per document: orvalis %.2f, soffice %.2f, ratio %.2f\n' "$m1" "$m2" "$(awk -v x="$m1" -v y="$m2" 'BEGIN {print x / y}')"
