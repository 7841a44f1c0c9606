#!/usr/bin/env bash
# Runs the built program against bad input, damaged settings, a full disk and interruptions,
# and prints one line per case: PASS, FAIL or SKIP, the case, and what was seen.
# Each case is a command-line conversion in a private user world (its own settings, run log,
# temporary folder and warm engine). Cases about file modes run as an ordinary user when this
# runs as root; cases that need a small disk of their own need root (a private mount namespace).
# Usage: bench/fault_injection.sh [build folder]
# Ends with 0 when no case failed.
set -uo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
build=${1:-build}
orvalis="$repo/$build/bin/orvalis"
corpus="$repo/tests/corpus"
[ -x "$orvalis" ] || { echo "build first: $orvalis is missing" >&2; exit 1; }
command -v python3 >/dev/null || { echo "python3 is needed to make the fixtures" >&2; exit 1; }

root=$(mktemp -d /tmp/orvalis-faults.XXXXXX)
chmod 755 "$root"
# Cases run from the scratch folder: nothing a case writes lands in the tree.
cd "$root"
failures=0

# A user world: XDG folders, a temporary folder, an output folder. $1 = its folder.
make_world() {
  mkdir -p "$1"/{config,data,runtime,tmp,out}
  chmod 700 "$1/runtime"
}
end_engine() {
  local pattern="--serve $1/runtime/orvalis-engine.socket"
  pkill -f -- "$pattern" 2>/dev/null || return 0
  for _ in $(seq 50); do pgrep -f -- "$pattern" >/dev/null || return 0; sleep 0.1; done
  pkill -9 -f -- "$pattern" 2>/dev/null || true
}
world="$root/user"
other="$root/nobody"
cleanup() { end_engine "$world"; end_engine "$other"; rm -rf "$root"; }
trap cleanup EXIT
make_world "$world"

seconds_since() { awk -v a="$1" -v b="$(date +%s.%N)" 'BEGIN {printf "%.1f", b - a}'; }
# Sets world_env to the command that gives a program user world $1: its XDG folders and
# temporary folder, no display.
set_world_env() {
  world_env=(env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME="$1/config" XDG_DATA_HOME="$1/data"
             XDG_RUNTIME_DIR="$1/runtime" TMPDIR="$1/tmp" HOME="$1")
}

# Runs orvalis in world $1 with the remaining arguments; sets rc, err (stderr) and secs.
# ORVALIS_AS_USER=1 runs it as the ordinary user "nobody" when this script is root.
run_in() {
  local home=$1; shift
  local prefix=()
  if [ "${ORVALIS_AS_USER:-0}" = 1 ] && [ "$(id -u)" = 0 ]; then
    prefix=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  fi
  local t0; t0=$(date +%s.%N)
  set_world_env "$home"
  err=$("${world_env[@]}" "${prefix[@]}" "$orvalis" "$@" 2>&1 >/dev/null)
  rc=$?
  secs=$(seconds_since "$t0")
}
run() { run_in "$world" "$@"; }

# report CASE OK DETAIL: OK is 0 for a pass.
report() {
  local status=PASS
  [ "$2" = 0 ] || { status=FAIL; failures=$((failures + 1)); }
  printf '%-4s  %-58s %s\n' "$status" "$1" "$3"
}
skip() { printf '%-4s  %-58s %s\n' SKIP "$1" "$2"; }
first_line() { printf '%s' "$1" | head -n 1 | cut -c 1-110; }
hive() { echo "$1/config/Korvena/HKEY_CURRENT_USER.reg"; }

fx="$root/fixtures"
mkdir -p "$fx"
python3 - "$fx" "$corpus" <<'EOF'
import os, sys, zipfile, zlib
fx, corpus = sys.argv[1], sys.argv[2]
rnd = os.urandom(64 * 1024)
for ext in ("docx", "doc", "rtf", "wri", "dot"):
    open(os.path.join(fx, "random." + ext), "wb").write(rnd)
    open(os.path.join(fx, "empty." + ext), "wb").close()

def copy_docx(source, target, change):
    with zipfile.ZipFile(source) as src, zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as out:
        for item in src.infolist():
            data = src.read(item.filename)
            out.writestr(item, change(item.filename, data))

# A picture linked to a file of the user's, outside the document.
secret = os.path.join(fx, "secret.png")
with zipfile.ZipFile(os.path.join(corpus, "mammoth/tiny-picture.docx")) as pictured:
    open(secret, "wb").write(pictured.read(next(n for n in pictured.namelist() if n.startswith("word/media/"))))
copy_docx(os.path.join(corpus, "mammoth/external-picture.docx"), os.path.join(fx, "linked-picture.docx"),
          lambda name, data: data.replace(b'Target="tiny-picture.png"', ('Target="file://%s"' % secret).encode())
          if name == "word/_rels/document.xml.rels" else data)

# A title that reads like an option.
copy_docx(os.path.join(corpus, "mammoth/single-paragraph.docx"), os.path.join(fx, "title-version.docx"),
          lambda name, data: (b'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                              b'<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" '
                              b'xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:title>--version</dc:title></cp:coreProperties>')
          if name == "docProps/core.xml" else data)

# A zip bomb: about 1 GiB of one paragraph's text in about 1 MB.
with zipfile.ZipFile(os.path.join(corpus, "mammoth/single-paragraph.docx")) as src, \
     zipfile.ZipFile(os.path.join(fx, "bomb.docx"), "w", zipfile.ZIP_DEFLATED, compresslevel=9) as out:
    for item in src.infolist():
        if item.filename != "word/document.xml":
            out.writestr(item, src.read(item.filename))
    with out.open("word/document.xml", "w", force_zip64=True) as body:
        body.write(b'<?xml version="1.0" encoding="UTF-8"?><w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body><w:p><w:r><w:t>')
        chunk = b"a" * (1 << 20)
        for _ in range(1024):
            body.write(chunk)
        body.write(b"</w:t></w:r></w:p></w:body></w:document>")

# A long plain text document.
with open(os.path.join(fx, "long.txt"), "w") as text:
    for line in range(100000):
        text.write("Line %d of a long document, with a few words to wrap.\n" % line)
EOF

echo "Orvalis fault injection: $orvalis"
echo "world: $root"

# Warm the engine so each case's time is its own.
run "$corpus/textract/txt/raw_text.txt" "$world/out/warm.epub"
report "a plain document converts (the baseline)" $([ "$rc" = 8 ] && echo 0 || echo 1) "exit $rc, ${secs} s"

# --- Data ---------------------------------------------------------------------------------
# 1. A value another process writes during a run is kept after the run.
hivefile=$(hive "$world")
(run "$fx/long.txt" "$world/out/long1.epub"; echo "$rc" >"$root/rc1") &
sleep 3
flock "$hivefile.lock" sed -i 's/^"hJpegQ"=dword:.*/"hJpegQ"=dword:00000021\r/' "$hivefile"
wait
grep -q '^"hJpegQ"=dword:00000021' "$hivefile"
report "1 a setting written during a run survives its end" $([ $? = 0 ] && [ "$(cat "$root/rc1")" = 8 ] && echo 0 || echo 1) "exit $(cat "$root/rc1"); hJpegQ now $(grep -a '^"hJpegQ"' "$hivefile" | tr -d '\r')"

# 2. A malformed line costs only that line.
printf '[HKEY_CURRENT_USER\\Software\\Korvena\\Tessivo\\Setting]\r\n"hBookmarkLevel" dword:3\r\n' >>"$hivefile"
run "$corpus/textract/txt/raw_text.txt" "$world/out/damaged.epub"
grep -q '^"hJpegQ"=dword:00000021' "$hivefile"; kept=$?
ok=$([ "$rc" = 8 ] && [ $kept = 0 ] && grep -q hBookmarkLevel <<<"$err" && echo 0 || echo 1)
report "2 a malformed settings line costs only that line" "$ok" "exit $rc, other values kept: $([ $kept = 0 ] && echo yes || echo no); $(first_line "$err")"

# --- False successes ------------------------------------------------------------------------
# 3. Random bytes and empty documents are refused with 5 and make no book.
for name in random.docx random.doc random.rtf random.wri random.dot empty.docx empty.doc empty.rtf empty.wri empty.dot; do
  rm -f "$world/out/x.epub"
  run "$fx/$name" "$world/out/x.epub"
  ok=$([ "$rc" = 5 ] && [ ! -e "$world/out/x.epub" ] && echo 0 || echo 1)
  report "3 $name is refused" "$ok" "exit $rc; $(first_line "$err")"
done

# 4. A full disk under the work folder is reported at once with its reason.
if [ "$(id -u)" = 0 ] && unshare -m true 2>/dev/null; then
  small="$root/small"; make_world "$small"
  run_in "$small" "$corpus/textract/txt/raw_text.txt" "$small/out/first.epub"
  end_engine "$small"  # the next engine starts inside the namespace and sees the small disk
  work=$(dirname "$(find "$small/data" -name '*.log' -path '*VELL*' | head -n 1)")
  t0=$(date +%s.%N)
  set_world_env "$small"
  out=$(unshare -m bash -c '
    mount -t tmpfs -o size=128k tmpfs "$2" || exit 99
    dd if=/dev/zero of="$2/filler" bs=4k count=25 2>/dev/null  # room for the exchange files, not the PDF
    "${@:5}" "$3" "$4" "$1/out/full.epub" 2>&1 >/dev/null; echo "exit=$?"' \
    _ "$small" "$work" "$orvalis" "$corpus/textract/docx/paragraphs_and_tables.docx" "${world_env[@]}")
  secs=$(seconds_since "$t0")
  end_engine "$small"
  code=$(grep -o 'exit=[0-9]*' <<<"$out" | cut -d= -f2)
  reason=$(grep -v '^exit=' <<<"$out")
  ok=$([ "$code" = 9 ] && grep -qi 'no space left on device' <<<"$reason" && awk -v s="$secs" 'BEGIN {exit !(s < 20)}' && echo 0 || echo 1)
  report "4 a full disk under the work folder is reported at once" "$ok" "exit $code, ${secs} s; $(first_line "$reason")"
else
  skip "4 a full disk under the work folder is reported at once" "needs root for a private mount namespace"
fi

# 5. The converter's or the check's own reason: an output path that is a folder, a read-only folder.
mkdir -p "$world/out/folder.epub"
run "$corpus/textract/txt/raw_text.txt" "$world/out/folder.epub"
report "5 an output path that is a folder" $([ "$rc" = 3 ] && grep -qi folder <<<"$err" && echo 0 || echo 1) "exit $rc; $(first_line "$err")"
make_world "$other"
[ "$(id -u)" = 0 ] && chown -R 65534:65534 "$other"
mkdir -p "$other/readonly" && chmod 555 "$other/readonly"
[ "$(id -u)" = 0 ] && chown 65534:65534 "$other/readonly"
cp "$corpus/textract/txt/raw_text.txt" "$other/raw_text.txt" && chmod 644 "$other/raw_text.txt"
ORVALIS_AS_USER=1 run_in "$other" "$other/raw_text.txt" "$other/readonly/x.epub"
report "5 a read-only output folder" $([ "$rc" = 3 ] && echo 0 || echo 1) "exit $rc; $(first_line "$err")"

# 7. A long document gets the same bound as in the window.
run "$fx/long.txt" "$world/out/long.epub"
report "7 a 100,000-line text document converts" $([ "$rc" = 8 ] && echo 0 || echo 1) "exit $rc, ${secs} s"

# 8. No display.
run
report "8 the window without a display" $([ "$rc" = 13 ] && echo 0 || echo 1) "exit $rc; $(first_line "$err")"
run --help
report "8 --help without a display" $([ "$rc" = 0 ] && echo 0 || echo 1) "exit $rc"
run "$corpus/textract/txt/raw_text.txt"
report "8 one document path without a display" $([ "$rc" = 13 ] && echo 0 || echo 1) "exit $rc; $(first_line "$err")"

# 9. Paths used as given.
cp "$corpus/textract/txt/raw_text.txt" "$fx/ leading blank.txt"
run "$fx/ leading blank.txt" "$world/out/blank.epub"
report "9 a name with a leading blank" $([ "$rc" = 8 ] && echo 0 || echo 1) "exit $rc"
mkdir -p "$fx/x.docx"
run "$fx/x.docx" "$world/out/x.epub"
report "9 a folder named x.docx" $([ "$rc" = 5 ] && grep -qi folder <<<"$err" && echo 0 || echo 1) "exit $rc; $(first_line "$err")"
bad=$(printf '%s/bad-\xff.txt' "$fx"); cp "$corpus/textract/txt/raw_text.txt" "$bad"
run "$bad" "$world/out/bad.epub"
report "9 a name that is not valid UTF-8" $([ "$rc" = 5 ] && grep -qi utf-8 <<<"$err" && echo 0 || echo 1) "exit $rc; $(first_line "$err")"

# 10. An unreadable settings file.
otherhive=$(hive "$other")
if [ -e "$otherhive" ]; then
  chmod 000 "$otherhive"
  ORVALIS_AS_USER=1 run_in "$other" "$other/raw_text.txt" "$other/x.epub"
  report "10 an unreadable settings file" $([ "$rc" = 12 ] && grep -qF "$otherhive" <<<"$err" && echo 0 || echo 1) "exit $rc; $(first_line "$err")"
  chmod 600 "$otherhive"
else
  skip "10 an unreadable settings file" "the ordinary user's run made no settings file"
fi

# --- Safety ---------------------------------------------------------------------------------
# 11. A picture linked to a file outside the document does not reach the book.
run "$fx/linked-picture.docx" "$world/out/linked.epub"
# The engine draws the link it does not follow as an empty frame; the book may show that frame,
# never a pixel of the linked picture (pure red): no picture of the book holds its colour.
colours=$(python3 - "$world/out/linked.epub" "$fx/secret.png" <<'PYEOF'
import struct, sys, zipfile, zlib
def pixels(png):
    pos, idat, header = 8, b"", None
    while pos < len(png):
        size, kind = struct.unpack(">I4s", png[pos:pos + 8])
        body = png[pos + 8:pos + 8 + size]
        if kind == b"IHDR": header = struct.unpack(">IIBB", body[:10])
        if kind == b"IDAT": idat += body
        pos += 12 + size
    width, height, depth, colour = header
    step = {0: 1, 2: 3, 4: 2, 6: 4}[colour] * depth // 8
    raw, rows, prev = zlib.decompress(idat), [], bytearray(width * step)
    for y in range(height):
        kind, line = raw[y * (width * step + 1)], bytearray(raw[y * (width * step + 1) + 1:(y + 1) * (width * step + 1)])
        for i in range(len(line)):
            a = line[i - step] if i >= step else 0
            b, c = prev[i], prev[i - step] if i >= step else 0
            p = a + b - c
            near = a if abs(p - a) <= abs(p - b) and abs(p - a) <= abs(p - c) else b if abs(p - b) <= abs(p - c) else c
            line[i] = (line[i] + (0, a, b, (a + b) // 2, near)[kind]) & 255
        rows.append(line)
        prev = line
    return {bytes(r[i:i + step]) for r in rows for i in range(0, len(r), step)}
book = zipfile.ZipFile(sys.argv[1])
secret = pixels(open(sys.argv[2], "rb").read())
pictures = [n for n in book.namelist() if n.lower().endswith(".png")]
others = [n for n in book.namelist() if n.lower().endswith((".jpg", ".jpeg", ".gif"))]
print(sum(len(secret & pixels(book.read(n))) for n in pictures) + (999 if others else 0))
PYEOF
)
ok=$([ "$rc" = 8 ] && [ "${colours:-999}" = 0 ] && echo 0 || echo 1)
report "11 a linked outside picture stays out of the book" "$ok" "exit $rc; the linked picture's colours in the book: ${colours:-unreadable}"

# 12. A title that reads like an option.
run "$fx/title-version.docx" "$world/out/title.epub"
report "12 a document titled --version converts" $([ "$rc" = 8 ] && [ -s "$world/out/title.epub" ] && echo 0 || echo 1) "exit $rc"

# 13. A zip bomb ends with its reason under the engine's memory limit; the next document converts.
run "$fx/bomb.docx" "$world/out/bomb.epub"
bomb_rc=$rc bomb_err=$err bomb_secs=$secs
run "$corpus/textract/txt/raw_text.txt" "$world/out/after-bomb.epub"
ok=$([ "$bomb_rc" = 5 ] && grep -qi memory <<<"$bomb_err" && [ "$rc" = 8 ] && echo 0 || echo 1)
report "13 a zip bomb is stopped by the memory limit" "$ok" "exit $bomb_rc, ${bomb_secs} s, next $rc; $(first_line "$bomb_err")"

# --- Interruptions and leftovers ------------------------------------------------------------
# Files in the temporary and output folders made since MARK, apart from logs and the engine's profile.
leftovers() {
  find "$world/tmp" "$world/out" -newer "$1" \( -type f -o -type d -name 'ebook-*' \) 2>/dev/null \
    | grep -v -e '\.log$' -e '/engine/profile/' -e '/engine/office/' | head -5
}
# Starts a command line converting the long document into BOOK in the background, in its own
# process group, and waits until its ePub converter runs. Sets pid.
start_long_run() {
  set_world_env "$world"
  "${world_env[@]}" setsid "$orvalis" "$fx/long.txt" "$1" 2>"$root/long.err" >/dev/null &
  pid=$!
  for _ in $(seq 600); do
    pgrep -f -- "bin/ebook .*$1" >/dev/null && return 0
    kill -0 $pid 2>/dev/null || return 1
    sleep 0.5
  done
  return 1
}
ours_left() { pgrep -f -- "$1" | wc -l; }

# 14. SIGTERM during a command line: a reason, an exit code, nothing of the run left.
touch "$root/mark14"
if start_long_run "$world/out/term.epub"; then
  kill -TERM $pid
  t0=$(date +%s.%N)
  wait $pid; rc=$?
  secs=$(seconds_since "$t0")
  sleep 1
  processes=$(ours_left "$world/out/term.epub")
  left=$(leftovers "$root/mark14" | tr '\n' ' ')
  ok=$([ "$rc" = 14 ] && [ -s "$root/long.err" ] && [ "$processes" = 0 ] && [ -z "$left" ] && echo 0 || echo 1)
  report "14 SIGTERM during a command line stops it cleanly" "$ok" "exit $rc after ${secs} s, processes left $processes, files left: ${left:-none}; $(first_line "$(cat "$root/long.err")")"
else
  wait $pid
  report "14 SIGTERM during a command line stops it cleanly" 1 "the run ended before its converter started: $(first_line "$(cat "$root/long.err")")"
fi
pkill -KILL -f -- "$world/out/term.epub" 2>/dev/null

# 15. A start removes what a killed run left (the run and its converter killed at once).
touch "$root/mark15"
if start_long_run "$world/out/killed.epub"; then
  # the whole run at once: the program, its converter (a process group of its own) and calibre
  # disowned first: bash then reports no "Killed" job notice in the middle of the table
  disown $pid
  kill -KILL -- -$pid
  pkill -KILL -f -- "$world/out/killed.epub"
  pkill -KILL -f -- "$world/tmp/orvalis-0/ebook-"
  for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  sleep 1
  before=$(leftovers "$root/mark15" | wc -l)
  run "$corpus/textract/txt/raw_text.txt" "$world/out/after-kill.epub"
  left=$(leftovers "$root/mark15" | grep -v after-kill.epub | tr '\n' ' ')
  report "15 the next start removes a killed run's files" $([ "$rc" = 8 ] && [ -z "$left" ] && echo 0 || echo 1) "exit $rc; the killed run left $before file(s); after the next start: ${left:-none}"
else
  wait $pid
  report "15 the next start removes a killed run's files" 1 "the run ended before its converter started"
fi

# 16. Failed saves of the watermark list and the check-status file are told in the window.
skip "16 a failed save of the watermark list is told" "window only: ctest -L ui_ -R Watermark"

# --- The engine's private copy --------------------------------------------------------------
# E1. A 3 GB document (sparse) is refused with its reason before the engine reads it.
truncate -s 3G "$fx/huge.docx"
run "$fx/huge.docx" "$world/out/huge.epub"
report "E1 a 3 GB document is refused by the engine's size limit" $([ "$rc" = 5 ] && grep -q 'larger' <<<"$err" && echo 0 || echo 1) "exit $rc, ${secs} s; $(first_line "$err")"
rm -f "$fx/huge.docx"

# E2. One field around 300,000 nested groups takes about as long as the groups alone.
python3 - "$fx" <<'PYEOF'
import os, sys
groups = "{" * 300000 + "text" + "}" * 300000
open(os.path.join(sys.argv[1], "groups.rtf"), "w").write("{\\rtf1 " + groups + "}")
open(os.path.join(sys.argv[1], "groups-field.rtf"), "w").write("{\\rtf1 {\\field{\\*\\fldinst PAGE " + groups + "}{\\fldrslt 1}}}")
PYEOF
run "$fx/groups.rtf" "$world/out/groups.epub"; plain_secs=$secs
run "$fx/groups-field.rtf" "$world/out/groups-field.epub"
ok=$([ "$rc" = 8 ] && awk -v f="$secs" -v p="$plain_secs" 'BEGIN {exit !(f < 3 * p + 10)}' && echo 0 || echo 1)
report "E2 300,000 nested RTF groups in a field" "$ok" "exit $rc, ${secs} s (the groups alone ${plain_secs} s)"

# E3. A FILENAME \p field shows the document's name, not the engine's copy's path.
python3 - "$fx" "$corpus" <<'PYEOF'
import os, sys, zipfile
fx, corpus = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(os.path.join(corpus, "mammoth/single-paragraph.docx")) as src, \
     zipfile.ZipFile(os.path.join(fx, "named-field.docx"), "w", zipfile.ZIP_DEFLATED) as out:
    for item in src.infolist():
        data = src.read(item.filename)
        if item.filename == "word/document.xml":
            data = (b'<?xml version="1.0" encoding="UTF-8"?><w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">'
                    b'<w:body><w:p><w:r><w:t xml:space="preserve">Named </w:t></w:r><w:fldSimple w:instr=" FILENAME \\p ">'
                    b'<w:r><w:t>stored</w:t></w:r></w:fldSimple><w:r><w:t xml:space="preserve"> end</w:t></w:r></w:p></w:body></w:document>')
        out.writestr(item, data)
PYEOF
run "$fx/named-field.docx" "$world/out/named-field.epub"
shown=$(unzip -p "$world/out/named-field.epub" '*.xhtml' 2>/dev/null | grep -o 'Named [^<]* end' | head -n 1)
report "E3 a FILENAME \\p field shows the document's name" $([ "$rc" = 8 ] && [ "$shown" = "Named named-field.docx end" ] && echo 0 || echo 1) "exit $rc; shows: ${shown:-nothing}"

# E4. A DOCX whose word/document.xml fails its checksum is refused as damaged.
python3 - "$fx" "$corpus" <<'PYEOF'
import os, sys
data = bytearray(open(os.path.join(sys.argv[2], "textract/docx/raw_text.docx"), "rb").read())
name = b"word/document.xml"
at = data.find(name)
while at >= 0:
    if data[at - 30:at - 26] == b"PK\x03\x04": data[at - 16] ^= 0x5A   # local header checksum
    elif data[at - 46:at - 42] == b"PK\x01\x02": data[at - 30] ^= 0x5A  # directory checksum
    at = data.find(name, at + 1)
open(os.path.join(sys.argv[1], "bad-checksum.docx"), "wb").write(data)
PYEOF
run "$fx/bad-checksum.docx" "$world/out/bad-checksum.epub"
report "E4 a DOCX with a part failing its checksum is refused" $([ "$rc" = 5 ] && grep -q 'damaged (part word/document.xml)' <<<"$err" && [ ! -e "$world/out/bad-checksum.epub" ] && echo 0 || echo 1) "exit $rc; $(first_line "$err")"
# --- Hot directory --------------------------------------------------------------------------
# Starts orvalis in hot directory mode in world $1, watching $2 (delete-source $3: 0 or 1)
# with books in $1/out and logs in $1/logs; sets hot_pid and hot_log once the start is logged.
start_hotdir() {
  mkdir -p "$1/config/Korvena" "$1/logs"
  printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Korvena\\Tessivo\\Setting]\r\n"hAutoRuntype"=dword:00000002\r\n"hdIndir"="%s"\r\n"hdoutDir"="%s"\r\n"hdlogfile"="%s"\r\n"hdincludesub"=dword:00000000\r\n"hDeleteSourceAfter"=dword:%08x\r\n\r\n' \
    "$2" "$1/out" "$1/logs" "$3" > "$(hive "$1")"
  set_world_env "$1"
  "${world_env[@]}" "$repo/$build/bin/ConvertToPDF/printerconfig" install >/dev/null 2>&1
  "${world_env[@]}" QT_QPA_PLATFORM=offscreen "$orvalis" >"$1/hotdir.out" 2>&1 &
  hot_pid=$!
  hot_log="$1/logs/$(date +%y_%m_%d).log"
  for _ in $(seq 120); do [ -s "$hot_log" ] && return 0; sleep 0.5; done
  return 1
}
stop_hotdir() { kill -TERM "$hot_pid" 2>/dev/null; wait "$hot_pid" 2>/dev/null; }
# Waits up to $2 seconds until command $1 succeeds.
wait_until() { for _ in $(seq $(($2 * 2))); do eval "$1" && return 0; sleep 0.5; done; return 1; }

# H1. A link to the service user's private file, renamed into a shared drop folder by another
# user, is refused and kept; that user's own document is converted.
if [ "$(id -u)" != 0 ] || ! command -v setpriv >/dev/null; then
  skip "H1 a link moved in by another user is not followed" "needs root and setpriv to act as a second user"
else
  hotw="$root/hot-link"; make_world "$hotw"
  drop="$root/drop"; mkdir -p "$drop" "$root/drop-user" "$hotw/private"
  chmod 1777 "$drop"; chown 65534:65534 "$root/drop-user"
  echo "The private notes of the service's user" > "$hotw/private/notes.txt"
  chmod 700 "$hotw/private"; chmod 600 "$hotw/private/notes.txt"
  if start_hotdir "$hotw" "$drop" 1; then
    (cd "$root/drop-user" && setpriv --reuid=65534 --regid=65534 --clear-groups -- sh -c \
      "ln -s '$hotw/private/notes.txt' t.lnk && mv t.lnk '$drop/report.txt' && echo 'A document of the other user' > d && mv d '$drop/theirs.txt'")
    wait_until '[ -s "$hotw/out/theirs.epub" ] && [ ! -e "$drop/theirs.txt" ]' 300
    sleep 2
    stop_hotdir
    refused=$(grep -c "report.txt refused: a symbolic link" "$hot_log")
    ok=$([ ! -e "$hotw/out/report.epub" ] && [ -L "$drop/report.txt" ] && [ -s "$hotw/out/theirs.epub" ] && [ "$refused" -ge 1 ] && echo 0 || echo 1)
    report "H1 a link moved in by another user is not followed" "$ok" "books: $(ls "$hotw/out" | tr '\n' ' ')link kept: $([ -L "$drop/report.txt" ] && echo yes || echo no), refusals logged: $refused"
  else
    report "H1 a link moved in by another user is not followed" 1 "the hot directory did not start: $(first_line "$(cat "$hotw/hotdir.out")")"
  fi
  end_engine "$hotw"
fi

# H2. A document written in four open-append-close steps with pauses longer than the settling
# time, delete-source on: every piece's text ends in a book, and the source goes at the end.
hotw="$root/hot-pieces"; make_world "$hotw"; mkdir -p "$hotw/in"
if start_hotdir "$hotw" "$hotw/in" 1; then
  for k in 1 2 3 4; do echo "piece $k of the gap" >> "$hotw/in/gap.txt"; sleep 3; done
  wait_until '[ ! -e "$hotw/in/gap.txt" ]' 600
  sleep 2
  stop_hotdir
  text=$(for b in "$hotw"/out/gap*.epub; do unzip -p "$b" 2>/dev/null; done)
  lost=""
  for k in 1 2 3 4; do grep -q "piece $k of the gap" <<<"$text" || lost="$lost $k"; done
  conversions=$(grep -c 'gap\.txt.$' "$hot_log")
  ok=$([ -z "$lost" ] && [ ! -e "$hotw/in/gap.txt" ] && echo 0 || echo 1)
  report "H2 a document written in pauses loses no version" "$ok" "$conversions conversion(s), books: $(ls "$hotw/out" | tr '\n' ' ')pieces lost:${lost:- none}"
else
  report "H2 a document written in pauses loses no version" 1 "the hot directory did not start: $(first_line "$(cat "$hotw/hotdir.out")")"
fi
end_engine "$hotw"
# --- Command line: special files, another user's temporary folder, long names ----------------
# C1. A FIFO named x.docx is refused at once (a bound, so a run that waits cannot hold the
# table), and the user's next start is not held by it.
mkfifo "$fx/fifo.docx"
set_world_env "$world"
t0=$(date +%s.%N)
err=$(timeout -s KILL 30 "${world_env[@]}" "$orvalis" "$fx/fifo.docx" "$world/out/fifo.epub" 2>&1 >/dev/null); rc=$?
secs=$(seconds_since "$t0")
fifo_rc=$rc fifo_err=$err
run "$corpus/textract/txt/raw_text.txt" "$world/out/after-fifo.epub"
ok=$([ "$fifo_rc" = 5 ] && grep -q 'is not a regular file' <<<"$fifo_err" && [ "$rc" = 8 ] && echo 0 || echo 1)
report "C1 a FIFO named x.docx is refused at once" "$ok" "exit $fifo_rc, ${secs} s, next $rc; $(first_line "$fifo_err")"

# C2. Another user makes this user's temporary folder first; with no runtime folder, three
# runs share one folder of the user's own and one engine.
if [ "$(id -u)" = 0 ]; then
  shared="$root/shared-tmp" lender="$root/lender"
  mkdir -p "$shared" "$lender"/{config,data,out} && chmod 1777 "$shared"
  setpriv --reuid=65534 --regid=65534 --clear-groups mkdir -m 777 "$shared/orvalis-0"
  codes=""
  for n in 1 2 3; do
    err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u XDG_CACHE_HOME XDG_CONFIG_HOME="$lender/config" \
          XDG_DATA_HOME="$lender/data" TMPDIR="$shared" HOME="$lender" \
          "$orvalis" "$corpus/textract/txt/raw_text.txt" "$lender/out/run$n.epub" 2>&1 >/dev/null)
    codes="$codes $?"
  done
  engines=$(pgrep -f -- "--serve ($shared|$lender)/" | wc -l)
  folders=$(find "$shared" -mindepth 1 -maxdepth 1 | wc -l)
  ok=$([ "$codes" = " 8 8 8" ] && [ "$engines" = 1 ] && [ "$folders" = 1 ] && echo 0 || echo 1)
  report "C2 another user's temporary folder costs no second engine" "$ok" "exits$codes, engines $engines, folders in the temporary folder $folders"
  # The engines this case started, by the process ids their lock files hold.
  for lock in "$lender/.cache/orvalis/orvalis-engine.socket.lock" "$shared"/orvalis-0-*/orvalis-engine.socket.lock; do
    [ -s "$lock" ] && kill "$(cat "$lock")" 2>/dev/null
  done
else
  skip "C2 another user's temporary folder costs no second engine" "needs root to act as another user"
fi

# C3. A 250-byte document name, and a book of the same stem.
long=$(printf 'n%.0s' $(seq 246))
cp "$corpus/textract/txt/raw_text.txt" "$fx/$long.txt"
run "$fx/$long.txt" "$world/out/$long.epub"
ok=$([ "$rc" = 8 ] && [ -s "$world/out/$long.epub" ] && echo 0 || echo 1)
report "C3 a 250-byte document name converts" "$ok" "exit $rc; $(first_line "$err")"

echo "$failures case(s) failed"
[ "$failures" = 0 ]
