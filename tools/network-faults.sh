#!/usr/bin/env bash
# The room server measured across a network with faults rather than on loopback: a room server and the
# load tool's simulated players (roomserver_load) in two network namespaces of their own, joined by
# PATHS wires, each a VDE switch (a bridge) with a tap interface on either side and vde2's wirefilter
# between the two switches, which delays every frame each way by a delay with jitter (this kernel has no
# netem); nftables in each namespace drops the given share of the datagrams that come in on a wire. A
# userspace switch carries some 100,000 frames a second, so the rooms are shared among the wires, with
# a load tool for each; the server takes them all, on every address of its namespace. For each room
# count and gather window, a fresh server on one core; it prints each wire's row of the load tool
# (relay delay from sender to each other member, states lost, the server's CPU) and a line for all
# (the worst 99th percentile, the states lost of all), then tears every namespace, switch and filter
# down. The addresses are of the benchmarking range (198.18.0.0/16), inside the namespaces only. Needs
# root, vde2, nftables and iproute2 (tools/setup.sh --network) and a build of the benchmarks.
#
#   tools/network-faults.sh [--build DIR] [--rooms 100,500] [--gather 1500,0] [--delay MS+JITTER
#                           (default 20+10: 10 to 30 ms each way)] [--loss PERCENT (default 1, each
#                           way)] [--seconds S (default 5)] [--core N (the server's, default 0)]
#                           [--paths N (wires, default 8)] [--reorder (frames may overtake each other:
#                           wirefilter keeps their order unless told, so that a frame waits behind the
#                           longer delay of one sent before it)]
set -euo pipefail
cd "$(dirname "$0")/.."
build=build rooms=100,500 gathers=1500,0 delay=20+10 loss=1 seconds=5 core=0 paths=8 order=()
usage() {
    sed -n '2,22s/^# \{0,1\}//p' "$0" >&2
    exit 2
}
while [ $# -gt 0 ]; do
    if [ "$1" = --reorder ]; then
        order=(--nofifo)
        shift
        continue
    fi
    [ $# -ge 2 ] || usage
    case $1 in
    --build) build=$2 ;;
    --rooms) rooms=$2 ;;
    --gather) gathers=$2 ;;
    --delay) delay=$2 ;;
    --loss) loss=$2 ;;
    --seconds) seconds=$2 ;;
    --core) core=$2 ;;
    --paths) paths=$2 ;;
    *) usage ;;
    esac
    shift 2
done
[[ $rooms =~ ^[0-9]+(,[0-9]+)*$ && $gathers =~ ^[0-9]+(,[0-9]+)*$ && $delay =~ ^[0-9]+(\+[0-9]+)?$ &&
    $loss =~ ^[0-9]+(\.[0-9])?$ && $seconds =~ ^[0-9]+$ && $core =~ ^[0-9]+$ && $paths =~ ^[1-8]$ ]] ||
    { echo "network-faults: a setting is not a number, or --paths is not 1 to 8 (see --help)" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "network-faults: needs root (network namespaces)" >&2; exit 2; }
for tool in ip nft vde_switch wirefilter taskset; do
    command -v "$tool" >/dev/null || { echo "network-faults: no $tool (tools/setup.sh --network)" >&2; exit 2; }
done
roomserver=$(realpath "$build/bin/roomserver") load=$(realpath "$build/bin/roomserver_load")
[ -x "$roomserver" ] && [ -x "$load" ] || { echo "network-faults: build first (tools/build.sh)" >&2; exit 2; }

work=$(mktemp -d)
servers=rwfaults-server-$$ players=rwfaults-players-$$
port=7780
server=
cleanup() {
    [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
    for pidfile in "$work"/*.pid; do
        [ -f "$pidfile" ] && kill "$(cat "$pidfile")" 2>/dev/null
    done
    ip netns del "$servers" 2>/dev/null || true
    ip netns del "$players" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Each side: a namespace with a switch and its tap interface for each wire, the wire's address
# (198.18.WIRE.1 for the server, .2 for the players), and the loss of what comes in on the wires.
lossPerMille=$(awk -v p="$loss" 'BEGIN { printf "%d", p * 10 }')
side() { # NAMESPACE HOST
    local ns=$1 host=$2 wire
    ip netns add "$ns"
    ip -n "$ns" link set lo up
    for ((wire = 0; wire < paths; wire++)); do
        ip netns exec "$ns" vde_switch --tap "rwfaults$wire" --sock "$work/$ns-$wire.switch" --daemon \
            --pidfile "$work/$ns-$wire.pid"
        for _ in $(seq 50); do ip -n "$ns" link show "rwfaults$wire" >/dev/null 2>&1 && break; sleep 0.1; done
        ip -n "$ns" addr add "198.18.$wire.$host/24" dev "rwfaults$wire"
        # Room for the datagrams a turn sends at once, while the switch takes them from the interface.
        ip -n "$ns" link set "rwfaults$wire" txqueuelen 30000 up
    done
    ip netns exec "$ns" nft -f - <<NFT
table inet rwfaults {
    chain input {
        type filter hook input priority 0; policy accept;
        iifname "rwfaults*" meta l4proto udp numgen random mod 1000 < $lossPerMille counter drop
    }
}
NFT
}
side "$servers" 1
side "$players" 2
for ((wire = 0; wire < paths; wire++)); do
    wirefilter --vde-plug "$work/$servers-$wire.switch:$work/$players-$wire.switch" --delay "$delay" "${order[@]}" \
        --daemon --pidfile "$work/wirefilter-$wire.pid"
done
sleep 0.3

echo "$paths wires, wirefilter delay $delay ms each way${order:+ (frames may overtake)}, $loss % of the datagrams" \
    "dropped each way, $seconds s measured"
header=
IFS=, read -r -a roomCounts <<<"$rooms"
IFS=, read -r -a gatherWindows <<<"$gathers"
for gather in "${gatherWindows[@]}"; do
    for count in "${roomCounts[@]}"; do
        ip netns exec "$servers" taskset -c "$core" "$roomserver" --bind 0.0.0.0 --public "198.18.0.1:$port" \
            --port "$port" --half-open 4095 --gather-window "$gather" 2>/dev/null &
        server=$!
        sleep 0.3
        loads=()
        for ((wire = 0; wire < paths; wire++)); do
            share=$(((count + wire) / paths))
            [ "$share" -gt 0 ] || continue
            ip netns exec "$players" "$load" --server "198.18.$wire.1:$port" --server-pid "$server" --rooms "$share" \
                --seconds "$seconds" --threads 4 >"$work/run-$wire.log" &
            loads+=($!)
        done
        for pid in "${loads[@]}"; do wait "$pid" || true; done
        if [ -z "$header" ]; then
            header=$(sed -n 2p "$work/run-0.log")
            printf '%9s %5s %s\n' "gather us" wire "$header"
        fi
        for ((wire = 0; wire < paths; wire++)); do
            [ -f "$work/run-$wire.log" ] && printf '%9s %5s %s\n' "$gather" "$wire" "$(sed -n 3p "$work/run-$wire.log")"
        done
        # All the wires': rooms, players, relayed and datagrams a second added up, the worst delays, the
        # loss of all the states (each wire has the same share of the players, give or take a room).
        cat "$work"/run-*.log | awk -v gather="$gather" '
            $1 ~ /^[0-9]+$/ && NF >= 12 {
                rooms += $1; players += $2; relayed += $3; datagrams += $4; lost += $8 * $1
                if ($5 > p50) p50 = $5; if ($6 > p99) p99 = $6; if ($7 > max) max = $7; cpu = $9
            }
            END { printf "%9s %5s %6d %8d %12.0f %13.0f %9.2f %9.2f %9.2f %8.3f %11s\n", gather, "all", rooms,
                         players, relayed, datagrams, p50, p99, max, rooms ? lost / rooms : 0, cpu }'
        rm -f "$work"/run-*.log
        kill "$server"
        wait "$server" 2>/dev/null || true
        server=
    done
done
