#!/usr/bin/env bash
# The hot directory under load: the real orvalis, started in hot directory mode on a private
# set of user folders.
#  1. A burst: BURST small documents copied into its input folder at once. Prints the
#     documents per minute, how many were converted, missed or converted more than once
#     (entries in the daily log), and whether they were converted in arrival order; beside it,
#     LibreOffice converting the same documents in one soffice process (--convert-to epub).
#  2. Slow writers: SLOW documents written in three pieces with pauses shorter than the
#     settling time (half of them closed after every piece, half held open), in waves, with
#     quick documents copied in between. Every one must be converted exactly once, after it
#     was complete (its book holds its last piece).
# Waits at most LIMIT seconds for each part. Fails when a document is missed, converted
# twice or too early, or the burst is out of order.
# Usage: bench/hotdir_stress.sh [build folder] [burst] [slow] [limit seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
burst=${2:-200}
slow=${3:-500}
limit=${4:-3600}
bin="$build/bin"
[ -x "$bin/orvalis" ] || { echo "build first: $bin/orvalis is missing" >&2; exit 1; }

home=$(mktemp -d)
pid=
writers=()
source bench/userengine.sh
cleanup() {
  for w in "${writers[@]}"; do kill "$w" 2>/dev/null || true; done
  if [ -n "$pid" ] && kill "$pid" 2>/dev/null; then
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  fi
  end_user_engine "$home/runtime"
  rm -rf "$home"
}
trap cleanup EXIT
mkdir -p "$home"/{config/Korvena,data/Korvena/C/\$VELL/tmp,runtime,tmp,in,out,logs,staging,quick,theirs,lo-profile}
chmod 700 "$home/runtime"
export XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/runtime" TMPDIR="$home/tmp"
export QT_QPA_PLATFORM=offscreen
unset DISPLAY WAYLAND_DISPLAY

# Hot directory mode at start, on our folders.
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Korvena\\Tessivo\\Setting]\r\n"hAutoRuntype"=dword:00000002\r\n"hdIndir"="%s"\r\n"hdoutDir"="%s"\r\n"hdlogfile"="%s"\r\n"hdincludesub"=dword:00000000\r\n"hDeleteSourceAfter"=dword:00000000\r\n\r\n' \
  "$home/in" "$home/out" "$home/logs" > "$home/config/Korvena/HKEY_CURRENT_USER.reg"
"$bin/ConvertToPDF/printerconfig" install >/dev/null

for i in $(seq -w 1 "$burst"); do
  printf 'Document %s\r\n\r\nA small text for the hot directory under load.\r\n' "$i" > "$home/staging/burst$i.txt"
done

now() { date +%s.%N; }
books() { find "$home/out" -name "$1*.epub" | wc -l; }
# Waits until `count` books named prefix* exist, at most the limit; the seconds it took.
wait_books() {
  local prefix=$1 count=$2 from=$3
  while [ "$(books "$prefix")" -lt "$count" ]; do
    kill -0 "$pid" 2>/dev/null || { echo "orvalis ended early" >&2; return 1; }
    awk -v a="$from" -v b="$(now)" -v l="$limit" 'BEGIN{exit !(b-a>l)}' && { echo "limit of ${limit}s reached" >&2; return 1; }
    sleep 0.2
  done
}

"$bin/orvalis" >"$home/orvalis.out" 2>&1 &
pid=$!
log="$home/logs/$(date +%y_%m_%d).log"
for _ in $(seq 120); do [ -s "$log" ] && break; sleep 0.5; done
[ -s "$log" ] || { echo "the service did not start"; cat "$home/orvalis.out"; exit 1; }
# One document first, not counted: the engine starts warm as a user's would be.
printf 'Warm up\r\n' > "$home/staging/warm.txt"
cp "$home/staging/warm.txt" "$home/in/"
wait_books warm 1 "$(now)"
rm "$home/staging/warm.txt"

failed=0
# 1. The burst.
start=$(now)
cp "$home"/staging/burst*.txt "$home/in/"
copied=$(now)
wait_books burst "$burst" "$start" || failed=1
end=$(now)
# Settled into place: the last books' log entries.
sleep 1
converted=$(books burst)
entries=$(grep -c 'burst[0-9]*\.txt' "$log" || true)
twice=$(grep -o 'burst[0-9]*\.txt' "$log" | sort | uniq -d | wc -l)
missed=0
for f in "$home"/staging/burst*.txt; do
  [ -f "$home/out/$(basename "$f" .txt).epub" ] || missed=$((missed + 1))
done
in_order=yes
# The order the engine opened them in (the run log); the hot log's lines come as each book is
# finished, and books are finished beside the next document's print.
grep -h 'WordObject Open DOC: .*burst[0-9]*\.txt' "$home"/data/Korvena/C/\$VELL/tmp/*.log \
  | grep -o 'burst[0-9]*\.txt' | awk '!seen[$0]++' > "$home/order"
(cd "$home/staging" && ls burst*.txt) | cmp -s - "$home/order" || in_order=no

soffice -env:UserInstallation="file://$home/lo-profile" --headless --convert-to epub --outdir "$home/theirs" \
  "$home/staging/burst$(printf '%0*d' ${#burst} 1).txt" >/dev/null 2>&1 || true
t0=$(now)
soffice -env:UserInstallation="file://$home/lo-profile" --headless --convert-to epub --outdir "$home/theirs" \
  "$home"/staging/burst*.txt >/dev/null 2>&1 || echo "soffice failed" >&2
t1=$(now)
awk -v n="$converted" -v c="$burst" -v m="$missed" -v t="$twice" -v e="$entries" -v o="$in_order" \
    -v s="$start" -v cp="$copied" -v z="$end" -v a="$t0" -v b="$t1" 'BEGIN {
  ours = n / ((z - s) / 60); theirs = c / ((b - a) / 60)
  printf "burst: documents copied at once:   %d (in %.2f s)\n", c, cp - s
  printf "burst: ePubs produced:             %d\n", n
  printf "burst: missed:                     %d\n", m
  printf "burst: log entries / repeated:     %d / %d\n", e, t
  printf "burst: in arrival order:           %s\n", o
  printf "burst: documents per minute:       orvalis %.1f, soffice in one process %.1f, ratio %.2f (target: at least 150)\n", ours, theirs, ours / theirs
}'
[ "$missed" -eq 0 ] && [ "$twice" -eq 0 ] && [ "$in_order" = yes ] || failed=1

# 2. Slow writers in waves of 50, quick documents copied in between.
waves=$(( (slow + 49) / 50 ))
quick_count=0
start=$(now)
for wave in $(seq 0 $((waves - 1))); do
  for j in $(seq 0 49); do
    n=$((wave * 50 + j + 1))
    [ "$n" -le "$slow" ] || break
    name=$(printf 'slow%04d' "$n")
    f="$home/in/$name.txt"
    if [ $((n % 2)) -eq 0 ]; then
      # Closed after every piece: each close is a new arrival, settling starts again.
      ( printf 'Document %s, first piece.\r\n' "$name" > "$f"; sleep 0.4
        printf 'Second piece of %s.\r\n' "$name" >> "$f"; sleep 0.4
        printf 'Last piece of %s.\r\n' "$name" >> "$f" ) &
    else
      # Held open: nothing arrives before the close.
      ( exec 3>"$f"; printf 'Document %s, first piece.\r\n' "$name" >&3; sleep 0.4
        printf 'Second piece of %s.\r\n' "$name" >&3; sleep 0.4
        printf 'Last piece of %s.\r\n' "$name" >&3; exec 3>&- ) &
    fi
    writers+=($!)
  done
  for k in 1 2 3 4 5; do
    quick_count=$((quick_count + 1))
    name=$(printf 'quick%04d' "$quick_count")
    printf 'Quick document %s, whole at once.\r\n' "$name" > "$home/quick/$name.txt"
    cp "$home/quick/$name.txt" "$home/in/"
  done
  sleep 0.5
done
wait "${writers[@]}" 2>/dev/null || true
writers=()
written=$(now)
wait_books slow "$slow" "$start" || failed=1
wait_books quick "$quick_count" "$start" || failed=1
end=$(now)
sleep 1
slow_books=$(books slow)
slow_twice=$(grep -o 'slow[0-9]*\.txt' "$log" | sort | uniq -d | wc -l)
quick_twice=$(grep -o 'quick[0-9]*\.txt' "$log" | sort | uniq -d | wc -l)
early=0
for n in $(seq 1 "$slow"); do
  name=$(printf 'slow%04d' "$n")
  book="$home/out/$name.epub"
  [ -f "$book" ] && unzip -p "$book" | grep -q "Last piece of $name" || early=$((early + 1))
done
awk -v s="$slow" -v b="$slow_books" -v t="$slow_twice" -v q="$quick_count" -v qb="$(books quick)" -v qt="$quick_twice" \
    -v e="$early" -v a="$start" -v w="$written" -v z="$end" 'BEGIN {
  printf "slow: documents written in pieces: %d (in %.1f s), quick ones between: %d\n", s, w - a, q
  printf "slow: ePubs / repeated:            %d / %d\n", b, t
  printf "slow: converted before complete:   %d (a book without its last piece, or none)\n", e
  printf "slow: quick ePubs / repeated:      %d / %d\n", qb, qt
  printf "slow: documents per minute:        %.1f\n", (b + qb) / ((z - a) / 60)
}'
[ "$slow_twice" -eq 0 ] && [ "$quick_twice" -eq 0 ] && [ "$early" -eq 0 ] || failed=1
exit $failed
