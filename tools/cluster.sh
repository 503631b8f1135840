#!/usr/bin/env bash
# Starts a Redis and N room servers on this machine, the servers sharing their room directory in that
# Redis, for trying the directory: a join on any server finds the rooms of all, and a player is sent to
# the server that holds the room. Prints how to point games at them, keeps their logs in a folder, and
# stops them all on Ctrl-C (or SIGTERM).
#
#   tools/cluster.sh [--servers N (default 2)] [--port FIRST (default 7780; the servers take FIRST,
#                    FIRST+1, ...)] [--redis-port P (default 6390)] [--public-host HOST (listen on every
#                    address, reached as HOST:PORT: for players on other machines)] [--build DIR]
#
# Each server answers /health and /metrics on TCP port PORT+1000 of the loopback address.
set -euo pipefail
cd "$(dirname "$0")/.."
servers=2 first=7780 redisPort=6390 publicHost= build=build
while [ $# -gt 0 ]; do
    case $1 in
    --servers) servers=$2 ;;
    --port) first=$2 ;;
    --redis-port) redisPort=$2 ;;
    --public-host) publicHost=$2 ;;
    --build) build=$2 ;;
    *)
        sed -n '2,12s/^# \{0,1\}//p' "$0" >&2
        exit 2
        ;;
    esac
    shift 2 || { echo "cluster: $1 needs a value" >&2; exit 2; }
done
for number in "$servers" "$first" "$redisPort"; do
    [[ $number =~ ^[0-9]+$ ]] || { echo "cluster: '$number' is not a number" >&2; exit 2; }
done
[ "$servers" -ge 1 ] && [ "$servers" -le 64 ] || { echo "cluster: --servers is 1 to 64" >&2; exit 2; }
[ $((first + servers - 1 + 1000)) -le 65535 ] || { echo "cluster: the ports run past 65535" >&2; exit 2; }
roomserver=$build/bin/roomserver
[ -x "$roomserver" ] || { echo "cluster: no $roomserver: build first (tools/build.sh)" >&2; exit 2; }
command -v redis-server >/dev/null || { echo "cluster: no redis-server (apt-get install redis-server)" >&2; exit 2; }

logs=$(mktemp -d /tmp/roadwise-cluster.XXXXXX)
pids=()
stop() {
    trap - INT TERM EXIT
    echo
    echo "cluster: stopping ${#pids[@]} programs"
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    echo "cluster: stopped; the logs stay in $logs"
}
trap stop INT TERM EXIT

redis-server --port "$redisPort" --bind 127.0.0.1 --save '' --appendonly no >"$logs/redis.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do
    redis-cli -p "$redisPort" ping >/dev/null 2>&1 && break
    sleep 0.1
done
redis-cli -p "$redisPort" ping >/dev/null 2>&1 || { echo "cluster: Redis did not start: $(cat "$logs/redis.log")" >&2; exit 1; }

for ((i = 0; i < servers; i++)); do
    port=$((first + i))
    where=(--bind 127.0.0.1)
    [ -n "$publicHost" ] && where=(--bind 0.0.0.0 --public "$publicHost:$port")
    "$roomserver" --port "$port" "${where[@]}" --directory "redis://127.0.0.1:$redisPort" \
        --http-port $((port + 1000)) 2>"$logs/server-$port.log" &
    pids+=($!)
done
sleep 0.5
for ((i = 0; i < servers; i++)); do
    port=$((first + i))
    curl -fsS "http://127.0.0.1:$((port + 1000))/health" >/dev/null 2>&1 ||
        { echo "cluster: the server on port $port did not start: $(cat "$logs/server-$port.log")" >&2; exit 1; }
done

host=${publicHost:-127.0.0.1}
echo "cluster: Redis on 127.0.0.1:$redisPort, $servers room servers on UDP $host:$first..$((first + servers - 1))"
echo "  point a game at any of them:  ROADWISE_SERVER=$host:$first $build/bin/roadwise"
echo "  (or {\"server\": \"$host:$first\"} in \$XDG_CONFIG_HOME/roadwise/network.json)"
echo "  their figures:                curl http://127.0.0.1:$((first + 1000))/metrics"
echo "  the rooms listed:             redis-cli -p $redisPort --scan --pattern 'roadwise:*'"
echo "  logs:                         $logs"
echo "Ctrl-C stops them all."
wait -n "${pids[@]}" || true
echo "cluster: a program ended on its own; see $logs"
