#!/usr/bin/env bash
# Throughput through the queue beside the plain command line, on the same documents, all warm:
# the COUNT smallest DOC, DOCX, DOT, RTF, TXT and WRI files of DIR that `orvalis IN OUT.epub`
# makes a book of (tried smallest first; those that fail are left out)
#   1. one `orvalis IN OUT.epub` loop;
#   2. one `orvalis worker`, fed by `orvalis submit --wait`;
#   3. two workers, each in a user world of its own (its own engine), as on two machines.
# Prints documents per minute of each, the second worker's gain and the queue's own cost per
# document: the run's time through the queue less the seconds the worker spent on the jobs
# themselves (its log's per-job figures), per document; beside it the difference to the loop.
# A private RabbitMQ node is started for the run (the installed server's own script, its own
# node name, ports and folders) and stopped by process id at the end, with its epmd.
# Usage: bench/queue_bench.sh BUILD DIR [COUNT]
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 BUILD DIR [COUNT]" >&2; exit 2; }
build=$(cd "$1" && pwd)
dir=$(cd "$2" && pwd)
count=${3:-40}
orvalis="$build/bin/orvalis"
[ -x "$orvalis" ] || { echo "build first: $orvalis is missing" >&2; exit 1; }
sbin=$(ls -d /usr/lib/rabbitmq/lib/rabbitmq_server-*/sbin | tail -1)
[ -x "$sbin/rabbitmq-server" ] || { echo "rabbitmq-server is missing (scripts/install-deps.sh)" >&2; exit 1; }

work=$(mktemp -d)
# Three different free ports: every probe is held until all are chosen.
read -r port dist epmd < <(python3 -c '
import socket
probes = [socket.socket() for _ in range(3)]
for p in probes: p.bind(("127.0.0.1", 0))
print(*(p.getsockname()[1] for p in probes))')
password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
mkdir -p "$work/node/mnesia" "$work/node/log" "$work/node/home"
umask 077
printf 'listeners.tcp.1 = 127.0.0.1:%s\ndefault_user = bench\ndefault_pass = %s\nloopback_users = none\n' \
  "$port" "$password" > "$work/node/rabbitmq.conf"
echo '[].' > "$work/node/plugins"
umask 022
node_env=(HOME="$work/node/home" RABBITMQ_NODENAME="orvalis-bench-$$@localhost"
  RABBITMQ_MNESIA_BASE="$work/node/mnesia" RABBITMQ_LOG_BASE="$work/node/log"
  RABBITMQ_CONFIG_FILE="$work/node/rabbitmq.conf" RABBITMQ_ENABLED_PLUGINS_FILE="$work/node/plugins"
  RABBITMQ_DIST_PORT="$dist" ERL_EPMD_PORT="$epmd")
env "${node_env[@]}" setsid "$sbin/rabbitmq-server" > "$work/node/log/server.out" 2>&1 &
node_pid=$!
workers=()
cleanup() {
  for w in "${workers[@]}"; do kill "$w" 2>/dev/null || true; done
  for w in "${workers[@]}"; do timeout 120 tail --pid="$w" -f /dev/null || kill -9 "$w" 2>/dev/null || true; done
  kill "$node_pid" 2>/dev/null || true
  timeout 30 tail --pid="$node_pid" -f /dev/null || kill -9 "$node_pid" 2>/dev/null || true
  for p in /proc/[0-9]*; do
    if grep -q epmd "$p/cmdline" 2>/dev/null && tr '\0' '\n' < "$p/environ" 2>/dev/null | grep -qx "ERL_EPMD_PORT=$epmd"; then
      kill -9 "${p#/proc/}" 2>/dev/null || true
    fi
  done
  rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 120); do
  env "${node_env[@]}" timeout 15 "$sbin/rabbitmqctl" -n "orvalis-bench-$$@localhost" -q await_startup -t 10 >/dev/null 2>&1 && break
  sleep 0.5
done
export ORVALIS_BROKER_URL="amqp://bench:$password@127.0.0.1:$port/"

world() { # a user world of its own: config, data, runtime and temporary folders
  mkdir -p "$work/$1/config" "$work/$1/data" "$work/$1/runtime" "$work/$1/tmp"
  chmod 700 "$work/$1/runtime" "$work/$1/tmp"
  echo "XDG_CONFIG_HOME=$work/$1/config XDG_DATA_HOME=$work/$1/data XDG_RUNTIME_DIR=$work/$1/runtime TMPDIR=$work/$1/tmp"
}
now() { date +%s.%N; }

root="$work/root"
mkdir -p "$root/in" "$root/warm" "$work/tried"
printf 'warm\r\n' > "$root/warm/warm.txt"
w=$(world loop)
env $w "$orvalis" "$root/warm/warm.txt" "$work/tried/warm.epub" >/dev/null 2>&1 || true

# The documents: the smallest that the command line converts, copied into the storage root.
mapfile -t found < <(find "$dir" -maxdepth 1 -type f \( -iname '*.doc' -o -iname '*.docx' -o -iname '*.dot' \
  -o -iname '*.rtf' -o -iname '*.txt' -o -iname '*.wri' \) -size +0 -printf '%s %p\n' | sort -n | cut -d' ' -f2-)
chosen=0
for src in "${found[@]}"; do
  [ "$chosen" -lt "$count" ] || break
  name="$(printf '%02d' "$chosen")-$(basename "$src")"
  code=0
  timeout 300 env $w "$orvalis" "$src" "$work/tried/${name%.*}.epub" >/dev/null 2>&1 || code=$?
  if [ "$code" -eq 8 ]; then # 8: the book was made
    cp "$src" "$root/in/$name"
    chosen=$((chosen + 1))
  fi
done
[ "$chosen" -eq "$count" ] || { echo "only $chosen documents of $dir become books" >&2; exit 1; }

# 1. The command-line loop, warm.
mkdir -p "$root/loop"
start=$(now); loop_books=0
for f in "$root"/in/*; do
  b="$root/loop/$(basename "${f%.*}").epub"
  code=0
  env $w "$orvalis" "$f" "$b" >/dev/null 2>&1 || code=$?
  [ "$code" -ne 8 ] || loop_books=$((loop_books + 1))
done
loop_seconds=$(echo "$(now) - $start" | bc)

start_worker() { # world name; prints the pid
  env $(world "$1") "$orvalis" worker --root "$root" --queue bench >>"$work/$1.log" 2>&1 &
  echo $!
}
run_queue() { # label, out folder: submit --wait and time it
  local start; start=$(now)
  "$orvalis" submit --root "$root" --queue bench --out "$2" --wait --wait-limit 600 "$root/in" > "$work/$1.out" 2>&1 || true
  echo "$(now) - $start" | bc
}
warm_queue() { "$orvalis" submit --root "$root" --queue bench --out "warmed-$1" --wait --wait-limit 600 "$root/warm" >/dev/null 2>&1 || true; }

# 2. One worker.
workers+=("$(start_worker one)")
warm_queue a
one_seconds=$(run_queue one out1)
one_books=$(find "$root/out1" -name '*.epub' | wc -l)

# 3. Two workers: a second user world, warmed on its own.
workers+=("$(start_worker two)")
printf 'warm\r\n' > "$root/warm/warm2.txt"
warm_queue b # two documents: with one job each at a time, each worker takes one
two_seconds=$(run_queue two out2)
two_books=$(find "$root/out2" -name '*.epub' | wc -l)

# The seconds a worker's log gives the jobs whose books went to one folder.
job_seconds() { grep -F ": book $2/" "$work/$1.log" | sed -n 's/.*, \([0-9.]*\) s$/\1/p' | paste -sd+ | bc; }
one_jobs=$(job_seconds one out1)
two_jobs=$(echo "$(job_seconds one out2 || echo 0) + $(job_seconds two out2 || echo 0)" | bc)
per_minute() { echo "scale=1; $count * 60 / $1" | bc; }
echo "documents: $count from $dir (books: loop $loop_books, 1 worker $one_books, 2 workers $two_books)"
printf '%-28s %10s %14s\n' "" "seconds" "docs/minute"
printf '%-28s %10.1f %14s\n' "orvalis IN OUT loop" "$loop_seconds" "$(per_minute "$loop_seconds")"
printf '%-28s %10.1f %14s\n' "1 worker (queue)" "$one_seconds" "$(per_minute "$one_seconds")"
printf '%-28s %10.1f %14s\n' "2 workers (queue)" "$two_seconds" "$(per_minute "$two_seconds")"
echo "1 worker: seconds in jobs $one_jobs; 2 workers: seconds in jobs $two_jobs (both workers)"
echo "queue cost per document (1 worker run - its seconds in jobs) / documents: $(echo "scale=1; ($one_seconds - $one_jobs) * 1000 / $count" | bc) ms"
echo "1 worker run - loop, per document: $(echo "scale=1; ($one_seconds - $loop_seconds) * 1000 / $count" | bc) ms"
echo "second worker's gain: $(echo "scale=2; $one_seconds / $two_seconds" | bc)x"
