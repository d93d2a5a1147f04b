#!/usr/bin/env bash
# rooms_per_core: the most battle rooms one selvo-playd on one core holds with a p99 relay
# latency of at most 10 ms. The service is pinned to one core, the load generator to
# others; the rooms rise step by step until a step misses the mark.
#   bench/playd_rooms.sh [BUILD_DIR]
#   STEPS="500 1000 ..." SECONDS_PER_STEP=10 SERVICE_CORE=0 LOAD_CORES=1-4 LOAD_THREADS=4
set -euo pipefail

build=${1:-build}
playd=$build/services/playd/selvo-playd
load=$build/services/load/selvo-playload
steps=${STEPS:-"250 300 400 500 600 800 1000 1250 1500 1750 2000 2500 3000 4000"}
window=${SECONDS_PER_STEP:-10}
service_core=${SERVICE_CORE:-0}
load_cores=${LOAD_CORES:-1-4}
load_threads=${LOAD_THREADS:-4}
p99_limit_ms=10

# Two descriptors a player in the service, one in the load generator, and both inherit this.
ulimit -n "$(ulimit -Hn)"

work=$(mktemp -d)
service_pid=
port=
cleanup() {
  if [[ -n $service_pid ]]; then kill "$service_pid" 2>/dev/null || true; wait "$service_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

start_service() {
  rm -rf "$work/data"
  : >"$work/out"
  # Every load player registers and waits to sign in from this one address.
  taskset -c "$service_core" "$playd" --listen 127.0.0.1:0 --data "$work/data" \
    --registrations-per-minute 1000000 --unsigned-per-address 1000000 >"$work/out" 2>"$work/playd.log" &
  service_pid=$!
  for _ in $(seq 100); do
    grep -q '^listening ' "$work/out" && break
    sleep 0.1
  done
  port=$(sed -n 's/^listening 127.0.0.1:\([0-9]*\)$/\1/p' "$work/out")
}

stop_service() {
  kill "$service_pid" && wait "$service_pid" || true
  service_pid=
}

best=0
for rooms in $steps; do
  start_service
  [[ -n $port ]] || { echo "selvo-playd did not start" >&2; exit 1; }
  # Sign-ins hash a credential each; spread them so they do not crowd the window.
  ramp=$(( rooms / 100 + 1 ))
  status=0
  taskset -c "$load_cores" "$load" --service "127.0.0.1:$port" --rooms "$rooms" \
    --seconds "$window" --ramp "$ramp" --threads "$load_threads" --service-pid "$service_pid" \
    >"$work/report" || status=$?
  stop_service
  p99=$(sed -n 's/^latency_p99_ms //p' "$work/report")
  echo "rooms $rooms: $(tr '\n' ' ' <"$work/report")"
  if [[ $status -ne 0 ]] || ! awk -v p="$p99" -v l="$p99_limit_ms" 'BEGIN { exit !(p <= l) }'; then
    break
  fi
  best=$rooms
done
echo "rooms_per_core $best"
