#!/usr/bin/env bash
# One cluster node on one core against three nodes on three cores: the most battle rooms
# each holds with a p99 relay latency of at most 10 ms, and their ratio. Both runs use
# the same parts (three NATS servers, PostgreSQL when run as root) from
# scripts/playd-cluster; the nodes are pinned with taskset, the load generator to other
# cores, and its players sign in on the nodes in turn, so most rooms are made across
# nodes. The rooms rise step by step until a step misses the mark.
#   bench/playd_cluster.sh [BUILD_DIR]
#   STEPS="250 500 ..." (rooms per node) SECONDS_PER_STEP=10 NODE_CORES=0,1,2
#   LOAD_CORES=3-12 LOAD_THREADS=10 (past 2,000 rooms six load threads measure themselves)
#   MISSING_PERCENT=0: rooms a step may fail to form or hold (players whose match or
#   redirect failed) and still count, with the rooms held as its figure
#   RETRIES=1: a step that misses is run again this often before the count stops there
#   (on a shared machine a neighbour's burst can spoil one window), for both counts alike
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build=$(cd "${1:-$here/build}" && pwd)
load=$build/services/load/selvo-playload
steps=${STEPS:-"250 400 500 600 800 1000 1250 1500 2000"}
window=${SECONDS_PER_STEP:-10}
node_cores=${NODE_CORES:-0,1,2}
load_cores=${LOAD_CORES:-3-12}
load_threads=${LOAD_THREADS:-10}
p99_limit_ms=10
missing_percent=${MISSING_PERCENT:-0}
retries=${RETRIES:-1}

# Two descriptors a player in a node, one in the load generator, and both inherit this.
ulimit -n "$(ulimit -Hn)"
export SELVO_PLAYD=$build/services/playd/selvo-playd

work=$(mktemp -d)
# PostgreSQL runs as its own user and must reach its folders through this one.
chmod 0711 "$work"
cluster=
cleanup() {
  if [[ -n $cluster ]]; then "$here/scripts/playd-cluster" down "$cluster" >/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# One step: COUNT nodes, PER_NODE rooms each; true when it held at the bound (held: its rooms).
step_holds() {
  local count=$1 per_node=$2 service=$3 pids=$4 rooms status=0 p99
  rooms=$((per_node * count))
  # Every player registers a new account, and hashing its credential costs a node's
  # core more than relaying: about 60 sign-ins a second per node, or the step measures
  # a rush of sign-ins (slow matches, rooms placed on stale counts) instead of rooms.
  taskset -c "$load_cores" "$load" --service "$service" --rooms "$rooms" --seconds "$window" \
    --ramp $((per_node / 30 + 1)) --threads "$load_threads" --service-pid "$pids" \
    >"$work/report" || status=$?
  p99=$(sed -n 's/^latency_p99_ms //p' "$work/report")
  held=$(sed -n 's/^rooms_held //p' "$work/report")
  echo "nodes $count rooms $rooms: $(tr '\n' ' ' <"$work/report")exit $status"
  [[ -n $held ]] || return 1
  awk -v p="$p99" -v l="$p99_limit_ms" -v h="$held" -v r="$rooms" -v m="$missing_percent" \
    'BEGIN { exit !(p <= l && h >= r * (100 - m) / 100) }' || return 1
  [[ $status -eq 0 || $missing_percent -gt 0 ]]
}

# The most rooms COUNT nodes hold at the bound, into best; each step's figures as it ends.
rooms_for() {
  local count=$1 cores
  cores=$(cut -d, -f1-"$count" <<<"$node_cores")
  cluster=$work/cluster-$count
  # Every load player registers and waits to sign in from this one address.
  PLAYD_NODES=$count PLAYD_CPUS=$cores \
    PLAYD_ARGS="--registrations-per-minute 1000000 --unsigned-per-address 1000000" \
    "$here/scripts/playd-cluster" up "$cluster" >"$work/up-$count"
  local service pids
  service=$(sed -n 's/^clients *--service //p' "$work/up-$count")
  pids=$(awk '$1 == "playd" { printf "%s%s", sep, $2; sep = "," }' "$cluster/pids")
  best=0
  local per_node attempt passed
  for per_node in $steps; do
    passed=no
    for ((attempt = 0; attempt <= retries; ++attempt)); do
      if step_holds "$count" "$per_node" "$service" "$pids"; then
        passed=yes
        break
      fi
    done
    [[ $passed == yes ]] || break
    best=$held
  done
  "$here/scripts/playd-cluster" down "$cluster" >/dev/null
  cluster=
}

rooms_for 1
one=$best
rooms_for 3
three=$best
echo "rooms_one_node $one"
echo "rooms_three_nodes $three"
awk -v a="$one" -v b="$three" 'BEGIN { printf "three_to_one %.2f\n", (a > 0 ? b / a : 0) }'
