#!/usr/bin/env bash
# Hot directory under load: the real orvalis, started in hot directory mode on a private set
# of user folders, gets COUNT small documents copied into its input folder as fast as
# possible. Waits (at most LIMIT seconds) until every one has its ePub, then prints how many
# were converted, missed or converted more than once (entries in the daily log), and the
# documents per minute.
# Usage: bench/hotdir_stress.sh [build folder] [count] [limit seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
count=${2:-500}
limit=${3:-14400}
bin="$build/bin"
[ -x "$bin/orvalis" ] || { echo "build first: $bin/orvalis is missing" >&2; exit 1; }

home=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && { sleep 2; kill -9 "$pid" 2>/dev/null || true; }
  rm -rf "$home"
}
trap cleanup EXIT
mkdir -p "$home"/{config/Korvena,data/Korvena/C/\$VELL/tmp,runtime,tmp,in,out,logs,staging}
chmod 700 "$home/runtime"
export XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/runtime" TMPDIR="$home/tmp"
export QT_QPA_PLATFORM=offscreen
unset DISPLAY WAYLAND_DISPLAY

# Hot directory mode at start, on our folders.
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Korvena\\Tessivo\\Setting]\r\n"hAutoRuntype"=dword:00000002\r\n"hdIndir"="%s"\r\n"hdoutDir"="%s"\r\n"hdlogfile"="%s"\r\n"hdincludesub"=dword:00000000\r\n"hDeleteSourceAfter"=dword:00000000\r\n\r\n' \
  "$home/in" "$home/out" "$home/logs" > "$home/config/Korvena/HKEY_CURRENT_USER.reg"
"$bin/ConvertToPDF/printerconfig" install >/dev/null

for i in $(seq -w 1 "$count"); do
  printf 'Document %s\r\n\r\nA small text for the hot directory under load.\r\n' "$i" > "$home/staging/doc$i.txt"
done

"$bin/orvalis" >"$home/orvalis.out" 2>&1 &
pid=$!
log="$home/logs/$(date +%y_%m_%d).log"
for _ in $(seq 120); do [ -s "$log" ] && break; sleep 0.5; done
[ -s "$log" ] || { echo "the service did not start"; cat "$home/orvalis.out"; exit 1; }

start=$(date +%s.%N)
cp "$home"/staging/*.txt "$home/in/"
copied=$(date +%s.%N)
while :; do
  done_count=$(find "$home/out" -name '*.epub' | wc -l)
  [ "$done_count" -ge "$count" ] && break
  kill -0 "$pid" 2>/dev/null || { echo "orvalis ended early"; break; }
  elapsed=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN{print b-a}')
  awk -v e="$elapsed" -v l="$limit" 'BEGIN{exit !(e>l)}' && { echo "limit of ${limit}s reached"; break; }
  sleep 2
done
end=$(date +%s.%N)

converted=$(find "$home/out" -name '*.epub' | wc -l)
entries=$(grep -c 'doc[0-9]*\.txt' "$log" || true)
twice=$(grep -o 'doc[0-9]*\.txt' "$log" | sort | uniq -d | wc -l)
missed=0
for f in "$home"/staging/*.txt; do
  n=$(basename "$f" .txt)
  [ -f "$home/out/$n.epub" ] || missed=$((missed + 1))
done
awk -v n="$converted" -v c="$count" -v m="$missed" -v t="$twice" -v e="$entries" \
    -v s="$start" -v cp="$copied" -v z="$end" 'BEGIN {
  printf "documents copied:        %d (in %.2f s)\n", c, cp - s
  printf "ePubs produced:          %d\n", n
  printf "missed:                  %d\n", m
  printf "log entries / repeated:  %d / %d\n", e, t
  printf "documents per minute:    %.1f\n", n / ((z - s) / 60)
}'
[ "$missed" -eq 0 ] && [ "$twice" -eq 0 ]
