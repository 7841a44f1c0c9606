#!/usr/bin/env bash
# The batch run through the real chain: 20 corpus documents (five kinds, four of each)
# converted as the batch window's worker converts them (bench/batch_run_bench.cpp, built
# with the program), the engine warm; beside it LibreOffice converting the same 20 documents
# in one soffice process (--convert-to epub), its profile warm too. Prints the seconds per
# document of both and their ratio.
# Usage: bench/batch_run_bench.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target batch_run_bench orvalis_program >/dev/null
build=$(cd "$build" && pwd)
corpus=$PWD/tests/corpus

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home"/{config,data,runtime,tmp,ours,theirs,lo-profile}
chmod 700 "$home/runtime"
export XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/runtime" TMPDIR="$home/tmp"
unset DISPLAY WAYLAND_DISPLAY

kinds=(textract/doc/raw_text.doc textract/docx/paragraphs_and_tables.docx textract/rtf/raw_text.rtf
  textract/txt/standardized_text.txt made/letter.wri)
documents=()
for _ in 1 2 3 4; do
  for kind in "${kinds[@]}"; do documents+=("$corpus/$kind"); done
done

now() { date +%s.%N; }
ours=$("$build/bench/batch_run_bench" "$build/bin" "$home/ours" "${documents[@]}")
echo "$ours"
per_ours=$(echo "$ours" | sed -n 's/.* \([0-9.]*\) s per document$/\1/p')

soffice_epub() {
  soffice -env:UserInstallation="file://$home/lo-profile" --headless --convert-to epub --outdir "$home/theirs" "$@" \
    >/dev/null 2>&1
}
soffice_epub "${documents[0]}" || true
t0=$(now)
soffice_epub "${documents[@]}" || echo "soffice failed" >&2
t1=$(now)
per_theirs=$(awk -v x="$t0" -v y="$t1" -v n="${#documents[@]}" 'BEGIN {print (y - x) / n}')
printf 'seconds per document: orvalis batch run %.3f, soffice in one process %.3f, ratio %.2f (target: at most 0.2 s)\n' \
  "$per_ours" "$per_theirs" "$(awk -v x="$per_ours" -v y="$per_theirs" 'BEGIN {print x / y}')"
