#!/usr/bin/env bash
# Installs what is missing, builds the program (not the tests) and runs Orvalis: the window when a display is there,
# otherwise the conversion of the demo documents into ePub books in ./demo-books/.
# With arguments, they are passed to orvalis as they are (e.g. IN.docx OUT.epub).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=$(bash scripts/configure.sh)
cmake --build "$build" --target orvalis_program
program="$build/bin/orvalis"

if [ $# -gt 0 ] || [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$program" "$@"
fi

out=demo-books
mkdir -p "$out"
shopt -s nullglob
demos=("$build"/bin/Demo\(*\).*)
[ ${#demos[@]} -gt 0 ] || { echo "no demo documents in $build/bin" >&2; exit 1; }
status=0
for doc in "${demos[@]}"; do
  name=$(basename "$doc")
  book="$out/${name%.*}.epub"
  # Exit code 8 is a converted document (see "Command line.txt").
  code=0
  "$program" "$doc" "$book" || code=$?
  if [ "$code" -eq 8 ]; then
    echo "converted $name -> $book"
  else
    echo "failed: $name (exit code $code)" >&2
    status=1
  fi
done
exit $status
