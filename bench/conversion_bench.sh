#!/usr/bin/env bash
# Seconds per document: `orvalis IN OUT.epub` against LibreOffice's own ePub export
# (`soffice --headless --convert-to epub`) and, on the DOCX documents, pandoc, side by side,
# each document a new run of each; ours finds the user's engine warm from the run before, as a
# user's would, soffice its profile in place. Also the first run of a new login (engine not
# yet running), and where the time of one conversion goes: its phases as a system call trace
# (strace) of the structured three-page DOCX shows them.
# Prints every figure, the median of each, and their ratios. pandoc and strace come with
# `scripts/install-deps.sh --benchmark`; without them their part is skipped, saying so.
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
source bench/userengine.sh
end_engine() { end_user_engine "$home/runtime"; }
trap 'end_engine; rm -rf "$home"' EXIT
mkdir -p "$home"/{config,data,runtime,tmp,ours,theirs,pandoc,lo-profile}
chmod 700 "$home/runtime"
export XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/runtime" TMPDIR="$home/tmp"
unset DISPLAY WAYLAND_DISPLAY

documents=(
  textract/doc/raw_text.doc textract/docx/raw_text.docx textract/docx/paragraphs_and_tables.docx
  textract/rtf/raw_text.rtf textract/txt/raw_text.txt made/letter.wri
  mammoth/simple-list.docx mammoth/footnote-hyperlink.docx mammoth/tiny-picture.docx
)
traced=textract/docx/paragraphs_and_tables.docx

now() { date +%s.%N; }
since() { awk -v x="$1" -v y="$(now)" 'BEGIN {print y - x}'; }
median() { sort -g | awk '{a[NR]=$1} END {if (NR%2) print a[(NR+1)/2]; else print (a[NR/2]+a[NR/2+1])/2}'; }
soffice_epub() {
  soffice -env:UserInstallation="file://$home/lo-profile" --headless --convert-to epub --outdir "$home/theirs" "$1" \
    >/dev/null 2>&1
}
have_pandoc=1
command -v pandoc >/dev/null || have_pandoc=0

# Warm every side once so none pays for a cold disk cache.
"$orvalis" "$corpus/textract/rtf/raw_text.rtf" "$home/ours/warm.epub" >/dev/null 2>&1 || true
soffice_epub "$corpus/textract/rtf/raw_text.rtf" || true
[ $have_pandoc -eq 0 ] || pandoc "$corpus/$traced" -o "$home/pandoc/warm.epub" >/dev/null 2>&1 || true

# The first command line of a new login: the engine is not running yet.
end_engine
t0=$(now)
code=0
"$orvalis" "$corpus/textract/rtf/raw_text.rtf" "$home/ours/cold.epub" >/dev/null 2>"$home/cold.err" || code=$?
[ "$code" -eq 8 ] || { echo "orvalis failed (cold, exit code $code):" >&2; cat "$home/cold.err" >&2; }
cold=$(since "$t0")
t0=$(now)
soffice_epub "$corpus/textract/rtf/raw_text.rtf" || true
printf 'first command line, engine cold: orvalis %.2f s, soffice %.2f s\n' "$cold" "$(since "$t0")"

ours=() theirs=() ours_docx=() pandocs=()
printf '%-45s %10s %10s %10s\n' document orvalis soffice pandoc
for round in $(seq "$rounds"); do
  for doc in "${documents[@]}"; do
    name=$(basename "$doc"); stem="${name%.*}-${name##*.}"
    t0=$(now)
    code=0
    "$orvalis" "$corpus/$doc" "$home/ours/$stem.epub" >/dev/null 2>&1 || code=$?
    [ "$code" -eq 8 ] || echo "orvalis failed on $doc (exit code $code)" >&2
    a=$(since "$t0")
    t0=$(now)
    soffice_epub "$corpus/$doc" || echo "soffice failed on $doc" >&2
    b=$(since "$t0")
    c=n/a
    if [ $have_pandoc -eq 1 ] && [ "${doc##*.}" = docx ]; then
      t0=$(now)
      pandoc "$corpus/$doc" -o "$home/pandoc/$stem.epub" >/dev/null 2>&1 || echo "pandoc failed on $doc" >&2
      c=$(since "$t0")
      ours_docx+=("$a"); pandocs+=("$c")
      c=$(printf '%.3f' "$c")
    fi
    ours+=("$a"); theirs+=("$b")
    printf '%-45s %10.3f %10.3f %10s\n' "$doc" "$a" "$b" "$c"
  done
done
m1=$(printf '%s\n' "${ours[@]}" | median)
m2=$(printf '%s\n' "${theirs[@]}" | median)
printf 'median seconds per document: orvalis %.3f, soffice %.3f, ratio %.2f (target: at most 0.15 s and 0.2)\n' \
  "$m1" "$m2" "$(awk -v x="$m1" -v y="$m2" 'BEGIN {print x / y}')"
if [ $have_pandoc -eq 1 ]; then
  m3=$(printf '%s\n' "${ours_docx[@]}" | median)
  m4=$(printf '%s\n' "${pandocs[@]}" | median)
  printf 'median seconds per DOCX document: orvalis %.3f, pandoc %.3f, ratio %.2f (target: at most 3)\n' \
    "$m3" "$m4" "$(awk -v x="$m3" -v y="$m4" 'BEGIN {print x / y}')"
else
  echo "pandoc column skipped: pandoc is not installed (scripts/install-deps.sh --benchmark installs it)"
fi

# The phases of one warm conversion, from a trace of the program and what it starts: its own
# start up to its engine connection, the engine's open and export (request to answer), the
# hand-over to the printer side, the printer side's run, the wait for its answer and the
# ePub converter's start, the converter's run, and the program's end. The trace slows every
# traced call a little; the total beside it says by how much.
if ! command -v strace >/dev/null; then
  echo "phases skipped: strace is not installed (scripts/install-deps.sh --benchmark installs it)"
  exit 0
fi
t0=$(now)
strace -f -ttt -s 40 -o "$home/trace" -e trace=execve,connect,sendto,recvfrom \
  "$orvalis" "$corpus/$traced" "$home/ours/traced.epub" >/dev/null 2>&1 || true
total=$(since "$t0")
python3 - "$home/trace" "$traced" "$total" <<'EOF'
import re, sys

lines = open(sys.argv[1]).read().splitlines()
start = None
marks = {}
programs = {}
def mark(name, t):
    marks.setdefault(name, t)
for line in lines:
    m = re.match(r'(\d+)\s+(\d+\.\d+)\s+(.*)', line)
    if not m:
        continue
    pid, t, call = m.group(1), float(m.group(2)), m.group(3)
    start = t if start is None else start
    if call.startswith('execve('):
        program = re.match(r'execve\("([^"]*)"', call)
        programs[pid] = program.group(1).rsplit('/', 1)[-1]
        mark('exec ' + programs[pid], t)
    elif call.startswith('connect(') and 'orvalis-engine.socket' in call:
        mark('connect', t)
    elif call.startswith('sendto(') and '\\"cmd\\":\\"open\\"' in call:
        mark('open sent', t)
    elif call.startswith('sendto(') and '\\"cmd\\":\\"export\\"' in call:
        mark('export sent', t)
    elif (call.startswith('recvfrom(') and 'unfinished' not in call) or '<... recvfrom resumed>' in call:
        if 'export sent' in marks:
            mark('export answered', t)
        elif 'open sent' in marks:
            mark('open answered', t)
    elif call.startswith('+++ exited'):
        mark('end ' + programs.get(pid, pid), t)
end = max(float(re.match(r'\d+\s+(\d+\.\d+)', l).group(1)) for l in lines if re.match(r'\d+\s+\d+\.\d+', l))
marks['end orvalis'] = marks.get('end orvalis', end)
phases = [
    ('start (to the engine connection)', start, marks.get('connect')),
    ('engine turn and open', marks.get('connect'), marks.get('open answered')),
    ('naming the PDF, export', marks.get('open answered'), marks.get('export answered')),
    ('hand-over to the printer side', marks.get('export answered'), marks.get('exec VellConvertToPDF')),
    ('printer side (start to end)', marks.get('exec VellConvertToPDF'), marks.get('end VellConvertToPDF')),
    ('answer seen, ePub converter started', marks.get('end VellConvertToPDF'), marks.get('exec ebook')),
    ('ebook (start to end)', marks.get('exec ebook'), marks.get('end ebook')),
    ('exit', marks.get('end ebook'), marks['end orvalis']),
]
print('phases of one conversion (%s, traced):' % sys.argv[2])
for name, a, b in phases:
    print('  %-40s %s' % (name, '%.3f s' % (b - a) if a is not None and b is not None else 'not seen'))
print('  %-40s %.3f s (%.3f s as timed from outside)' % ('in all', marks['end orvalis'] - start, float(sys.argv[3])))
EOF
