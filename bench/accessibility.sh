#!/usr/bin/env bash
# Accessibility of the books `orvalis IN OUT.epub` makes, as Ace by DAISY judges them (run
# with Debian's chromium as its browser): the end-to-end fixtures in DOCX, DOC and RTF and every
# corpus document, one line per book with its violations by impact and the converter's path.
# Books of the structure path should have none; the calibre path's figures are for comparison.
# Installs Ace through scripts/install-deps.sh --accessibility on first use.
# Usage: bench/accessibility.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
orvalis="$build/bin/orvalis"
[ -x "$orvalis" ] || { echo "build first: $orvalis is missing" >&2; exit 1; }
bash scripts/install-deps.sh --accessibility "$build"
ace="$build/ace/node_modules/.bin/ace-cli"
export PUPPETEER_EXECUTABLE_PATH=/usr/bin/chromium PUPPETEER_SKIP_DOWNLOAD=1

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home"/{config,data,runtime,tmp,fixture,books,reports,lo-profile}
chmod 700 "$home/runtime"
export XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/runtime" TMPDIR="$home/tmp"
unset DISPLAY WAYLAND_DISPLAY

# The fixtures of the end-to-end tests in the three formats a user brings.
for fixture in tests/e2e/data/*.fodt; do
  for format in docx doc rtf; do
    soffice -env:UserInstallation="file://$home/lo-profile" --headless --convert-to "$format" --outdir "$home/fixture" \
      "$fixture" >/dev/null 2>&1 || echo "LibreOffice made no $format of $fixture" >&2
  done
done
documents=("$home"/fixture/*)
while IFS= read -r doc; do documents+=("$doc"); done < <(find tests/corpus -type f \( -name '*.doc' -o -name '*.docx' \
  -o -name '*.rtf' -o -name '*.wri' -o -path '*/txt/*.txt' \) ! -name empty.docx | sort)

# Violations of one Ace report: "total critical serious moderate minor".
count_violations() {
  node -e '
    const report = require(process.argv[1]);
    const counts = {critical: 0, serious: 0, moderate: 0, minor: 0};
    for (const subject of report.assertions || [])
      for (const test of subject.assertions || [])
        if (test["earl:result"]["earl:outcome"] === "fail") counts[test["earl:test"]["earl:impact"]]++;
    const total = Object.values(counts).reduce((a, b) => a + b, 0);
    console.log([total, counts.critical, counts.serious, counts.moderate, counts.minor].join(" "));' "$1"
}
# What Ace found, one line a violation, for the books that have any.
list_violations() {
  node -e '
    const report = require(process.argv[1]);
    for (const subject of report.assertions || [])
      for (const test of subject.assertions || [])
        if (test["earl:result"]["earl:outcome"] === "fail")
          console.log("    " + test["earl:test"]["earl:impact"] + " " + test["earl:test"]["dct:title"] + " in " + subject["earl:testSubject"].url);' "$1"
}

runlog="$home/data/Korvena/C/\$VELL/tmp"
structure_total=0 structure_books=0 calibre_total=0 calibre_books=0
printf '%-52s %-9s %5s %8s %7s %8s %5s\n' book path total critical serious moderate minor
for doc in "${documents[@]}"; do
  name=$(basename "$doc"); stem="${name%.*}-${name##*.}"
  [[ "$doc" == "$home/fixture/"* ]] && label="fixture/$name" || label="${doc#tests/corpus/}"
  book="$home/books/$stem.epub"
  code=0
  "$orvalis" "$doc" "$book" >/dev/null 2>&1 || code=$?
  if [ "$code" -ne 8 ] || [ ! -s "$book" ]; then
    echo "orvalis made no book of $label (exit code $code)" >&2
    continue
  fi
  path=$(cat "$runlog"/*.log 2>/dev/null | tr -d '\r' | grep -F "ebook: path: " | grep -F " for $book" | tail -1 \
    | sed 's/.*ebook: path: \([a-z]*\).*/\1/')
  if ! timeout 600 "$ace" --silent --outdir "$home/reports/$stem" "$book" >"$home/reports/$stem.log" 2>&1 \
    && [ ! -f "$home/reports/$stem/report.json" ]; then
    echo "Ace failed on $label: $(tail -1 "$home/reports/$stem.log")" >&2
    continue
  fi
  read -r total critical serious moderate minor < <(count_violations "$home/reports/$stem/report.json")
  printf '%-52s %-9s %5d %8d %7d %8d %5d\n' "$label" "${path:-?}" "$total" "$critical" "$serious" "$moderate" "$minor"
  [ "$total" -eq 0 ] || list_violations "$home/reports/$stem/report.json"
  if [ "$path" = structure ]; then
    structure_total=$((structure_total + total)); structure_books=$((structure_books + 1))
  else
    calibre_total=$((calibre_total + total)); calibre_books=$((calibre_books + 1))
  fi
done
echo "structure path: $structure_books books, $structure_total violations"
echo "calibre path:   $calibre_books books, $calibre_total violations"
