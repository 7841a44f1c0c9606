#!/usr/bin/env bash
# Seconds from "lp" to the finished book through the Orvalis printer and a private CUPS
# scheduler, beside the ebook converter alone on the same tagged PDF, both warm. The
# documents are generated here (10 and 100 pages, a heading on every page) and exported by
# LibreOffice as tagged PDFs. Prints every single figure, then the medians, the printing
# path's own cost (lp to book minus ebook alone) and the ratio of the two. Beside them, ebook
# alone on the PDF as the queue's filters hand it on, since the filters may rewrite the pages
# and so change the route the book is made on: what is left is the transport's own cost.
# Runs as root (the private scheduler needs it); everything it starts is stopped by process id.
# Usage: bench/print_bench.sh BUILD_DIR [--runs N]
set -euo pipefail
shopt -s inherit_errexit

usage() { echo "usage: $0 BUILD_DIR [--runs N]" >&2; exit 1; }
[ $# -ge 1 ] || usage
build=$(cd "$1" && pwd) || usage
shift
runs=3
while [ $# -gt 0 ]; do
  case "$1" in
    --runs)
      if [ $# -lt 2 ] || ! [[ "$2" =~ ^[1-9][0-9]*$ ]]; then usage; fi
      runs=$2; shift 2 ;;
    *) usage ;;
  esac
done
orvalis="$build/bin/orvalis"
ebook="$build/bin/ebook"
for program in "$orvalis" "$build/bin/orvalis-printer" "$ebook" "$build/bin/VellConvertToPDF"; do
  [ -x "$program" ] || { echo "build first: $program is missing" >&2; exit 1; }
done
for tool in /usr/sbin/cupsd lp lpstat cupsfilter soffice pdfinfo; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done
[ "$(id -u)" -eq 0 ] || { echo "run as root: the private CUPS scheduler runs its backends as lp" >&2; exit 1; }

# How long one print or one conversion may take before the bench gives up on it.
limit=900

work=$(mktemp -d /tmp/orvalis-printbench-XXXXXX)
chmod 0755 "$work"
# The printing system's backend (user lp) must reach the printer's socket in here.
runtime=$(mktemp -d /tmp/orvalis-rt-XXXXXX)
chmod 0700 "$runtime"
cups="$work/cups"
cupsd_pid=
cleanup() {
  local code=$?
  set +e
  if [ -n "${printer_env_ready:-}" ]; then
    timeout 60 "$orvalis" printer stop >/dev/null 2>&1
    pid=$(cat "$runtime/orvalis-printer/printer.pid" 2>/dev/null)
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
      kill "$pid"; sleep 2; kill -0 "$pid" 2>/dev/null && kill -9 "$pid"
    fi
  fi
  if [ -n "$cupsd_pid" ] && kill -0 "$cupsd_pid" 2>/dev/null; then
    kill "$cupsd_pid"
    for _ in $(seq 100); do kill -0 "$cupsd_pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$cupsd_pid" 2>/dev/null && kill -9 "$cupsd_pid"
    wait "$cupsd_pid" 2>/dev/null
  fi
  rm -rf "$work" "$runtime"
  exit "$code"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mkdir -p "$work"/{home,config,data,tmp,docs,alone,lo-profile}
now() { date +%s.%N; }
seconds() { awk -v x="$1" -v y="$2" 'BEGIN {printf "%.3f", y - x}'; }
median() { sort -g | awk '{a[NR]=$1} END {if (NR%2) print a[(NR+1)/2]; else print (a[NR/2]+a[NR/2+1])/2}'; }

# The documents: one chapter a page, each starting on a new page with a heading, so that the
# exported PDF has a heading structure on every page.
make_document() { # pages, output .fodt
  python3 - "$1" "$2" <<'EOF'
import sys
pages, out = int(sys.argv[1]), sys.argv[2]
words = ("harbour lantern tide keeper ship dawn quiet water evening chronicle seven swayed above "
         "counted before rope gull shore wind pier net salt").split()
def paragraph(seed):
    return " ".join(words[(seed * 7 + i * 3 + i * i) % len(words)] for i in range(70)).capitalize() + "."
body = []
for page in range(1, pages + 1):
    style = "First_20_heading" if page == 1 else "Heading_20_1"
    body.append(f'<text:h text:style-name="{style}" text:outline-level="1">Chapter {page}</text:h>')
    for section in (1, 2):
        body.append(f'<text:h text:style-name="Heading_20_2" text:outline-level="2">Part {page}.{section}</text:h>')
        for n in (1, 2):
            body.append(f'<text:p text:style-name="Text_20_body">{paragraph(page * 4 + section * 2 + n)}</text:p>')
open(out, "w", encoding="utf-8").write(f'''<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:dc="http://purl.org/dc/elements/1.1/"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:meta><dc:title>The Harbour Log, {pages} pages</dc:title><dc:language>en-GB</dc:language></office:meta>
 <office:styles>
  <style:default-style style:family="paragraph">
   <style:text-properties fo:font-size="12pt" fo:language="en" fo:country="GB"/>
  </style:default-style>
  <style:style style:name="Standard" style:family="paragraph" style:class="text"/>
  <style:style style:name="Text_20_body" style:display-name="Text body" style:family="paragraph" style:parent-style-name="Standard">
   <style:paragraph-properties fo:margin-bottom="0.25cm" fo:text-align="justify"/>
  </style:style>
  <style:style style:name="Heading_20_1" style:display-name="Heading 1" style:family="paragraph" style:parent-style-name="Standard" style:default-outline-level="1">
   <style:paragraph-properties fo:break-before="page" fo:margin-bottom="0.3cm" fo:keep-with-next="always"/>
   <style:text-properties fo:font-size="20pt" fo:font-weight="bold"/>
  </style:style>
  <style:style style:name="First_20_heading" style:display-name="First heading" style:family="paragraph" style:parent-style-name="Heading_20_1">
   <style:paragraph-properties fo:break-before="auto"/>
  </style:style>
  <style:style style:name="Heading_20_2" style:display-name="Heading 2" style:family="paragraph" style:parent-style-name="Standard" style:default-outline-level="2">
   <style:paragraph-properties fo:margin-top="0.3cm" fo:margin-bottom="0.2cm" fo:keep-with-next="always"/>
   <style:text-properties fo:font-size="15pt" fo:font-weight="bold"/>
  </style:style>
 </office:styles>
 <office:automatic-styles>
  <style:page-layout style:name="pm1">
   <style:page-layout-properties fo:page-width="21cm" fo:page-height="29.7cm" fo:margin-top="2cm" fo:margin-bottom="2cm" fo:margin-left="2cm" fo:margin-right="2cm"/>
  </style:page-layout>
 </office:automatic-styles>
 <office:master-styles><style:master-page style:name="Standard" style:page-layout-name="pm1"/></office:master-styles>
 <office:body><office:text>
{chr(10).join(body)}
 </office:text></office:body>
</office:document>
''')
EOF
}
tagged='pdf:writer_pdf_Export:{"UseTaggedPDF":{"type":"boolean","value":"true"}}'
documents=() pages=()
for count in 10 100; do
  make_document "$count" "$work/docs/harbour-$count.fodt"
  timeout "$limit" soffice -env:UserInstallation="file://$work/lo-profile" --headless --convert-to "$tagged" \
    --outdir "$work/docs" "$work/docs/harbour-$count.fodt" >/dev/null 2>&1 || true
  pdf="$work/docs/harbour-$count.pdf"
  [ -s "$pdf" ] || { echo "LibreOffice made no PDF of harbour-$count.fodt" >&2; exit 1; }
  documents+=("$pdf")
  pages+=("$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')")
done

# A private CUPS scheduler listening only on a socket of its own.
mkdir -p "$cups"/{root,spool/tmp,cache,state,log,run}
chmod 0755 "$cups" "$cups"/{root,cache,log,run}
chown root:lp "$cups/spool" "$cups/spool/tmp" "$cups/state"
chmod 0710 "$cups/spool"
chmod 1770 "$cups/spool/tmp"
chmod 0755 "$cups/state"
cat > "$cups/cups-files.conf" <<EOF
ServerRoot $cups/root
RequestRoot $cups/spool
CacheDir $cups/cache
StateDir $cups/state
TempDir $cups/spool/tmp
AccessLog $cups/log/access_log
ErrorLog $cups/log/error_log
PageLog $cups/log/page_log
Printcap $cups/run/printcap
User lp
Group lp
SystemGroup root
EOF
cat > "$cups/cupsd.conf" <<EOF
LogLevel warn
Listen $cups/run/cups.sock
Browsing Off
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
EOF
/usr/sbin/cupsd -f -c "$cups/cupsd.conf" -s "$cups/cups-files.conf" &
cupsd_pid=$!
export CUPS_SERVER="$cups/run/cups.sock"
scheduler_runs() { [[ "$(timeout 10 lpstat -r 2>/dev/null || true)" == *"scheduler is running"* ]]; }
for _ in $(seq 300); do
  scheduler_runs && break
  kill -0 "$cupsd_pid" 2>/dev/null || { echo "cupsd ended at once:" >&2; cat "$cups/log/error_log" >&2 2>/dev/null; exit 1; }
  sleep 0.1
done
scheduler_runs || { echo "cupsd does not answer on $CUPS_SERVER" >&2; exit 1; }

# The user's side: private folders, the printer started and its queue added.
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
  XDG_RUNTIME_DIR="$runtime" TMPDIR="$work/tmp"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM SUDO_USER
printer_env_ready=1
timeout 180 "$orvalis" printer install --media A4 >"$work/install.txt" 2>&1 || {
  echo "orvalis printer install failed:" >&2; cat "$work/install.txt" >&2
  tail -20 "$cups/log/error_log" >&2 2>/dev/null; exit 1
}
books="$HOME/Documents/ePub books"

# The run log's line for a title (CRLF lines): the book it became, or why it did not.
logged() { grep -hF -- "Orvalis printer: \"$1\" " "$XDG_DATA_HOME"/Korvena/Korvena\ *.log \
  "$XDG_DATA_HOME"/Korvena/C/\$VELL/tmp/Korvena\ *.log 2>/dev/null | tail -1 | tr -d '\r' || true; }

# Seconds from lp until the book named after the title is in the book folder; it appears by
# rename, so being there is being finished.
print_once() { # pdf, title
  local book="$books/$2.epub" t0 line
  t0=$(now)
  timeout 60 lp -d Orvalis-ePub -t "$2" "$1" >/dev/null
  local deadline=$((SECONDS + limit))
  until [ -e "$book" ]; do
    line=$(logged "$2")
    if [[ "$line" == *"did not become a book"* ]]; then echo "print \"$2\": ${line#*Orvalis printer: }" >&2; exit 1; fi
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "print \"$2\" made no book within $limit s; lpstat says:" >&2
      timeout 10 lpstat -o -l >&2 || true
      tail -20 "$cups/log/error_log" "$XDG_DATA_HOME/Korvena/printer/printer.log" >&2 2>/dev/null || true
      exit 1
    fi
    sleep 0.05
  done
  seconds "$t0" "$(now)"
}
# How the printer's book was made, from its run log line ("ebook: path: …").
print_path() { local line; line=$(logged "$1"); line=${line#*(ebook: path: }; echo "${line%)}"; }

# Seconds of the ebook converter alone on a PDF; the path it took goes to the third argument.
ebook_once() { # pdf, output, path file
  local t0 t1
  t0=$(now)
  timeout "$limit" "$ebook" "$1" "$2" --no-default-epub-cover 2>"$work/alone/said" >/dev/null \
    || { echo "ebook failed on $1: $(tail -1 "$work/alone/said")" >&2; exit 1; }
  t1=$(now)
  grep -m1 '^ebook: path: ' "$work/alone/said" | cut -c14- > "$3" || echo "-" > "$3"
  seconds "$t0" "$t1"
}

# The PDF as the scheduler hands it to the printer: the queue's own filter chain (CUPS's
# pdftopdf, which may rewrite the pages), run by cupsfilter with the queue's description.
ppd="$cups/root/ppd/Orvalis-ePub.ppd"
delivered=()
for pdf in "${documents[@]}"; do
  out="$work/docs/$(basename "$pdf" .pdf)-delivered.pdf"
  timeout "$limit" cupsfilter -c "$cups/cups-files.conf" -p "$ppd" -m application/vnd.cups-pdf -o media=A4 \
    "$pdf" >"$out" 2>"$work/cupsfilter.txt" && [ -s "$out" ] \
    || { echo "cupsfilter failed on $pdf: $(tail -3 "$work/cupsfilter.txt")" >&2; exit 1; }
  delivered+=("$out")
done

printf 'every figure, seconds: lp->book, ebook alone on the exported PDF, ebook alone on the PDF as\n'
printf 'the queue delivers it; then the route each conversion took\n'
row='%-12s %5s %4s %9s %9s %10s  %s\n'
printf "$row" document pages run "lp->book" ebook "ebook/cups" "printer's book | ebook alone | ebook/cups"
printed=() alone=() filtered=()
for i in "${!documents[@]}"; do
  pdf=${documents[$i]} name=$(basename "${documents[$i]}" .pdf)
  # Both sides warm: one print and one conversion of each PDF first, not counted.
  print_once "$pdf" "$name warm" >/dev/null
  ebook_once "$pdf" "$work/alone/$name-warm.epub" "$work/alone/path" >/dev/null
  ebook_once "${delivered[$i]}" "$work/alone/$name-warm-cups.epub" "$work/alone/path" >/dev/null
  for run in $(seq "$runs"); do
    a=$(print_once "$pdf" "$name run $run")
    b=$(ebook_once "$pdf" "$work/alone/$name-$run.epub" "$work/alone/path")
    c=$(ebook_once "${delivered[$i]}" "$work/alone/$name-$run-cups.epub" "$work/alone/path-cups")
    printed[$i]+="$a "; alone[$i]+="$b "; filtered[$i]+="$c "
    printf "$row" "$name" "${pages[$i]}" "$run" "$a" "$b" "$c" \
      "$(print_path "$name run $run") | $(cat "$work/alone/path") | $(cat "$work/alone/path-cups")"
  done
done

difference() { awk -v x="$1" -v y="$2" 'BEGIN {printf "%.3f", x - y}'; }
printf '\nmedians of %s runs, seconds\n' "$runs"
table='%-12s %5s %9s %12s %14s %6s %11s %10s\n'
printf "$table" document pages "lp->book" "ebook alone" "printing path" ratio "ebook/cups" transport
for i in "${!documents[@]}"; do
  m1=$(tr ' ' '\n' <<<"${printed[$i]}" | grep . | median)
  m2=$(tr ' ' '\n' <<<"${alone[$i]}" | grep . | median)
  m3=$(tr ' ' '\n' <<<"${filtered[$i]}" | grep . | median)
  printf "$table" "$(basename "${documents[$i]}" .pdf)" "${pages[$i]}" "$(printf %.3f "$m1")" "$(printf %.3f "$m2")" \
    "$(difference "$m1" "$m2")" "$(awk -v x="$m1" -v y="$m2" 'BEGIN {printf "%.2f", x / y}')" \
    "$(printf %.3f "$m3")" "$(difference "$m1" "$m3")"
done
printf 'printing path = lp->book - ebook alone; ratio = lp->book / ebook alone;\n'
printf 'ebook/cups = ebook alone on the PDF after the queue'"'"'s filters; transport = lp->book - ebook/cups\n'
printf 'load average at the end: %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
