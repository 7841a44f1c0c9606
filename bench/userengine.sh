# Sourced by the benchmarks that run orvalis in a private user world of their own.
# end_user_engine RUNTIME: ends that world's document engine (it stays warm between runs) by
# the process id its lock file holds: SIGTERM, after five seconds its whole session.
end_user_engine() {
  local engine
  engine=$(tr -dc 0-9 <"$1/orvalis-engine.socket.lock" 2>/dev/null) || return 0
  [ -n "$engine" ] && kill -0 "$engine" 2>/dev/null || return 0
  kill -TERM "$engine" 2>/dev/null || true
  for _ in $(seq 50); do kill -0 "$engine" 2>/dev/null || return 0; sleep 0.1; done
  # Its own session: the group takes LibreOffice's helpers with it.
  kill -KILL -- "-$engine" "$engine" 2>/dev/null || true
}
