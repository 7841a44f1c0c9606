#!/usr/bin/env bash
# Seconds per document: the ebook companion against calibre's ebook-convert, side by side on
# the same tagged PDFs (the corpus documents exported by LibreOffice with UseTaggedPDF), both
# warm, each document a new run of both. Then a generated long document (the structured
# fixture repeated to about 300 pages) converted by ebook alone, with its peak memory, beside
# calibre's time on the same PDF. Prints every figure, the medians and their ratio.
# Usage: bench/ebook_bench.sh [build folder] [rounds]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rounds=${2:-1}
ebook="$build/bin/ebook"
corpus=tests/corpus
[ -x "$ebook" ] || { echo "build first: $ebook is missing" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work"/{pdf,ours,theirs,lo-profile,long}
export TMPDIR="$work"
tagged='pdf:writer_pdf_Export:{"UseTaggedPDF":{"type":"boolean","value":"true"},"ExportBookmarks":{"type":"boolean","value":"true"}}'
export_pdf() { # document, output folder
  soffice -env:UserInstallation="file://$work/lo-profile" --headless --convert-to "$tagged" --outdir "$2" "$1" >/dev/null 2>&1
}

# The corpus as tagged PDFs; the empty document makes no book on either side.
documents=()
while IFS= read -r doc; do
  name=$(basename "$doc"); stem="${name%.*}-${name##*.}"
  mkdir -p "$work/pdf/$stem"
  export_pdf "$doc" "$work/pdf/$stem"
  pdf=$(ls "$work/pdf/$stem"/*.pdf 2>/dev/null | head -1)
  [ -n "$pdf" ] && documents+=("$pdf") || echo "LibreOffice made no PDF of $doc" >&2
done < <(find "$corpus" -type f \( -name '*.doc' -o -name '*.docx' -o -name '*.rtf' -o -name '*.wri' \
  -o -path '*/txt/*.txt' \) ! -name empty.docx | sort)

now() { date +%s.%N; }
median() { sort -g | awk '{a[NR]=$1} END {if (NR%2) print a[(NR+1)/2]; else print (a[NR/2]+a[NR/2+1])/2}'; }
seconds() { awk -v x="$1" -v y="$2" 'BEGIN {print y - x}'; }

# Warm both sides once.
"$ebook" "${documents[0]}" "$work/ours/warm.epub" --no-default-epub-cover >/dev/null 2>&1 || true
ebook-convert "${documents[0]}" "$work/theirs/warm.epub" --no-default-epub-cover >/dev/null 2>&1 || true

ours=() theirs=() structure=0
printf '%-48s %8s %8s  %s\n' "tagged PDF" ebook calibre "ebook's path"
for round in $(seq "$rounds"); do
  for pdf in "${documents[@]}"; do
    stem=$(basename "$(dirname "$pdf")")
    t0=$(now)
    path=$("$ebook" "$pdf" "$work/ours/$stem.epub" --no-default-epub-cover 2>&1 >/dev/null | tail -1) || echo "ebook failed on $stem: $path" >&2
    t1=$(now)
    ebook-convert "$pdf" "$work/theirs/$stem.epub" --no-default-epub-cover >/dev/null 2>&1 || echo "ebook-convert failed on $stem" >&2
    t2=$(now)
    a=$(seconds "$t0" "$t1"); b=$(seconds "$t1" "$t2")
    ours+=("$a"); theirs+=("$b")
    [[ "$path" == "ebook: path: structure"* ]] && structure=$((structure + 1))
    printf '%-48s %8.3f %8.3f  %s\n' "$stem" "$a" "$b" "${path#ebook: path: }"
  done
done
m1=$(printf '%s\n' "${ours[@]}" | median)
m2=$(printf '%s\n' "${theirs[@]}" | median)
printf 'median seconds per document: ebook %.3f, calibre %.3f, ratio %.3f (target at most 0.1); structure path %d of %d\n' \
  "$m1" "$m2" "$(awk -v x="$m1" -v y="$m2" 'BEGIN {print x / y}')" "$structure" "${#ours[@]}"

# The long document: the structured fixture's body repeated, so that it has every kind of
# element (headings, notes, lists, a table, a figure) on every fourth page.
python3 - tests/e2e/data/structured.fodt "$work/long/long.fodt" <<'EOF'
import re, sys
text = open(sys.argv[1], encoding="utf-8").read()
start = text.index("<office:text>") + len("<office:text>")
end = text.index("</office:text>")
body = text[start:end]
# Names and ids stay unique in every copy.
def copy(i):
    part = re.sub(r'(text:id|text:name|draw:name)="([^"]+)"', lambda m: f'{m.group(1)}="{m.group(2)}-{i}"', body)
    return re.sub(r'xlink:href="#([^"]+)"', lambda m: f'xlink:href="#{m.group(1)}-{i}"', part)
copies = [copy(i) for i in range(75)]
open(sys.argv[2], "w", encoding="utf-8").write(text[:start] + "".join(copies) + text[end:])
EOF
export_pdf "$work/long/long.fodt" "$work/long"
long="$work/long/long.pdf"
pages=$(pdfinfo "$long" | awk '/^Pages:/ {print $2}')
"$ebook" "$long" "$work/ours/warm-long.epub" --no-default-epub-cover >/dev/null 2>&1 || true
/usr/bin/time -f '%e %M' -o "$work/long/time" "$ebook" "$long" "$work/ours/long.epub" --no-default-epub-cover 2>"$work/long/path" \
  || echo "ebook failed on the long document: $(cat "$work/long/path")" >&2
read -r elapsed rss < "$work/long/time"
t0=$(now)
ebook-convert "$long" "$work/theirs/long.epub" --no-default-epub-cover >/dev/null 2>&1 || echo "ebook-convert failed on the long document" >&2
t1=$(now)
printf 'long document (%s pages): ebook %.2f s, peak memory %.0f MB (targets: under 3 s, under 300 MB); calibre %.2f s\n' \
  "$pages" "$elapsed" "$(awk -v k="$rss" 'BEGIN {print k / 1024}')" "$(seconds "$t0" "$t1")"
printf '  %s\n' "$(tail -1 "$work/long/path")"
