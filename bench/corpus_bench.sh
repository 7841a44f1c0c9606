#!/usr/bin/env bash
# Books made from a folder of real documents: for every DOC, DOCX, DOT, RTF, TXT and WRI file in
# DIR (not its subfolders), `orvalis DOCUMENT BOOK.epub` with the user's engine warm, as a user's
# would be; one line per document with "book" or the exit code and the one-line reason, the
# seconds taken, epubcheck's errors and warnings for the book, the similarity of the book's words
# to a reference text of the same document, and whether LibreOffice itself converts the document
# to PDF. Then the totals: books made, failures by reason, books with epubcheck errors or
# warnings, the similarity in bands and the ten worst, and the documents LibreOffice converts but
# we made no book for (the list that should be empty). One running epubcheck checks every book
# (bench/EpubcheckCounts.java).
#
# LibreOffice's side comes from one listening soffice with a private profile in OUT
# (bench/corpus_reference.py), which loads each document hidden and stores it as PDF, as
# `soffice --convert-to pdf` would, without a new start per document. Then it makes the reference
# text, LibreOffice's own reading of the document: it accepts the tracked changes, stores the body
# with the "Text (encoded)" UTF-8 filter (no running headers or footers) and adds its footnotes
# and endnotes. bench/corpus_similarity.py compares it with the body text of the book's content
# documents in spine order (no navigation document, page-break numbers or note backlinks):
# normalised words, 2 * matching words / (both word counts), in sequence; above 100,000 words,
# or when the sequence takes longer than the time limit, as bags of words ("bag" in the table).
#
# Every step of a document has a time limit (SECONDS_PER_DOCUMENT, 300 by default), so the run always ends.
# Writes OUT/corpus.tsv (one row a document), the books, references and PDFs; OUT is a new
# temporary folder when not given, and its path is printed.
# Needs soffice with Debian's python3-uno, epubcheck and python3 (scripts/install-deps.sh).
# Usage: bench/corpus_bench.sh BUILD DIR [OUT]   (environment: SECONDS_PER_DOCUMENT=300)
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 BUILD DIR [OUT]" >&2; exit 2; }
bench=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
dir=$(cd "$2" && pwd)
out=${3:-$(mktemp -d)}
mkdir -p "$out"
out=$(cd "$out" && pwd)
limit=${SECONDS_PER_DOCUMENT:-300}
orvalis="$build/bin/orvalis"
[ -x "$orvalis" ] || { echo "build first: $orvalis is missing" >&2; exit 1; }
command -v soffice >/dev/null || { echo "soffice is missing (scripts/install-deps.sh)" >&2; exit 1; }
/usr/bin/python3 -c 'import uno' 2>/dev/null || { echo "python3-uno is missing (scripts/install-deps.sh)" >&2; exit 1; }
epubcheck_jar=$(readlink -f "$(command -v epubcheck)")
[[ "$epubcheck_jar" == *.jar ]] || { echo "epubcheck's jar is missing (scripts/install-deps.sh)" >&2; exit 1; }

documents=()
while IFS= read -r -d '' doc; do documents+=("$doc"); done < <(find "$dir" -maxdepth 1 -type f \
  \( -iname '*.doc' -o -iname '*.docx' -o -iname '*.dot' -o -iname '*.rtf' -o -iname '*.txt' -o -iname '*.wri' \) \
  -print0 | sort -z)
[ ${#documents[@]} -gt 0 ] || { echo "no DOC, DOCX, DOT, RTF, TXT or WRI file in $dir" >&2; exit 1; }
echo "documents: ${#documents[@]} in $dir; results in $out"

# The engine's home is short-lived and short-named: its socket path must stay below the limit.
home=$(mktemp -d)
end_engine() {
  local pids
  pids=$(pgrep -f -- "--serve $home/runtime/orvalis-engine.socket" || true)
  [ -n "$pids" ] || return 0
  kill $pids 2>/dev/null || true
  for _ in $(seq 50); do kill -0 $pids 2>/dev/null || return 0; sleep 0.1; done
  kill -9 $pids 2>/dev/null || true
}
trap 'end_engine; [ -z "${CHECKER_PID:-}" ] || kill "$CHECKER_PID" 2>/dev/null; rm -rf "$home"' EXIT
mkdir -p "$home"/{config,data,runtime,tmp} "$out"/{books,libreoffice}
chmod 700 "$home/runtime"
export XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/runtime" TMPDIR="$home/tmp"
unset DISPLAY WAYLAND_DISPLAY

now() { date +%s.%N; }
seconds_since() { awk -v x="$1" -v y="$(now)" 'BEGIN {printf "%.1f", y - x}'; }

echo "LibreOffice: PDF and reference text of every document..."
declare -A reference_status libreoffice_pdf
while IFS=$'\t' read -r name pdf status; do
  libreoffice_pdf[$name]=$pdf reference_status[$name]=$status
done < <("$bench/corpus_reference.py" "$out/libreoffice" "$out/libreoffice-profile" "$limit" "${documents[@]}" \
  | tee "$out/reference.log")

# The engine starts with the first conversion; a small text warms it so that no document pays for it.
printf 'warm\n' >"$home/warm.txt"
timeout -k 30 "$limit" "$orvalis" "$home/warm.txt" "$home/warm.epub" >/dev/null 2>&1 || true

# One Java start checks every book (bench/EpubcheckCounts.java); one that hangs is ended and the
# checker started anew. Java's quick compiler alone: it starts in a quarter of the time.
start_checker() {
  coproc CHECKER { exec java -XX:TieredStopAtLevel=1 -XX:+UseSerialGC -cp "$epubcheck_jar" "$bench/EpubcheckCounts.java"; }
}
# epubcheck's errors and warnings for one book into $errors and $warnings, "-" when it could not tell.
check_book() {
  errors=- warnings=-
  if ! { echo "$1" >&"${CHECKER[1]}" && read -r -t "$limit" errors warnings <&"${CHECKER[0]}"; } 2>/dev/null; then
    errors=- warnings=-
    kill "$CHECKER_PID" 2>/dev/null || true
    wait "$CHECKER_PID" 2>/dev/null || true
    start_checker
  fi
}
start_checker

tsv="$out/corpus.tsv"
printf 'document\tresult\tseconds\tepubcheck errors\tepubcheck warnings\tsimilarity\treference words\tbook words\tmethod\tlibreoffice pdf\treference\n' >"$tsv"
printf '%-36s %7s %5s %5s %10s %7s %7s %-9s %s\n' document seconds errs warns similarity words lo-pdf method result
for doc in "${documents[@]}"; do
  name=$(basename "$doc")
  book="$out/books/$name.epub"
  rm -f "$book"
  t0=$(now)
  code=0
  timeout -k 30 "$limit" "$orvalis" "$doc" "$book" >/dev/null 2>"$out/books/$name.err" || code=$?
  seconds=$(seconds_since "$t0")
  if [ "$code" -eq 8 ] && [ -s "$book" ]; then
    result=book
  else
    if [ "$code" -eq 124 ] || [ "$code" -eq 137 ]; then
      reason="no answer within $limit s"
    else
      reason=$(grep -v '^[[:space:]]*$' "$out/books/$name.err" | tail -1 | tr '\t' ' ' || true)
    fi
    # The paths differ from document to document; the reasons are grouped without them.
    reason=${reason//"$doc"/DOCUMENT}; reason=${reason//"$book"/BOOK}; reason=${reason//"$name"/DOCUMENT}
    result="exit $code: ${reason:-no reason given}"
  fi

  errors=- warnings=- similarity=- words=- book_words=- method=-
  if [ "$result" = book ]; then
    check_book "$book"
    reference="$out/libreoffice/$name.txt"
    if [ -f "$reference" ]; then
      line=$(timeout -k 10 "$limit" python3 "$bench/corpus_similarity.py" "$reference" "$book" 2>/dev/null \
        || python3 "$bench/corpus_similarity.py" --bag "$reference" "$book" 2>/dev/null || true)
      [ -n "$line" ] && IFS=$'\t' read -r similarity words book_words method <<<"$line"
    fi
  fi

  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$name" "$result" "$seconds" "$errors" "$warnings" \
    "$similarity" "$words" "$book_words" "$method" "${libreoffice_pdf[$name]:-no}" "${reference_status[$name]:-not run}" >>"$tsv"
  printf '%-36s %7s %5s %5s %10s %7s %7s %-9s %s\n' "$name" "$seconds" "$errors" "$warnings" "$similarity" \
    "$words" "${libreoffice_pdf[$name]:-no}" "$method" "$result"
done

echo
python3 "$bench/corpus_summary.py" "$tsv"
echo "table: $tsv"
