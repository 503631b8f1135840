#!/usr/bin/env bash
# The soak: one headless game plays, over and over, a lesson, the garage (buy, paint, wheels) and
# online free ride against a room server of its own on loopback, while other headless players come
# into free ride and leave it (SIGTERM) or drop (SIGKILL). It checks that
#   - the game's memory stays flat: the heap in use and the resident size, taken each time a round
#     ends in the menu (the game's --memory), grow by at most --heap-drift-kib (and a quarter KiB
#     for each round) and --resident-drift-kib from the round after the warm-up to the last one;
#   - no error is logged that the run did not provoke on purpose (every player's log lines at error
#     level, and the script's errors);
#   - the room server holds no room, object or lobby once every client has gone.
# Prints the figures and exits non-zero when a check fails.
#
#   tools/soak.sh [--build DIR] [--seconds N] [--warmup ROUNDS] [--heap-drift-kib KIB]
#                 [--resident-drift-kib KIB] [--keep]
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
seconds=60
warmup=2
# What the heap may gain after the warm-up. A round leaves nothing behind (the first round has bought
# all there is to buy), but the heap settles slowly for a while (tables growing to their size, the
# allocator's free lists), and what is queued at a round's end (log lines, events, packets) varies by
# a few KiB; beyond that a long run may gain a quarter KiB a round (measured: about 0.1 KiB a round
# over 60 rounds). A leaked scene, car or room is far more than that, within a few rounds.
heap_drift_kib=64
# The resident size moves in pages and with the allocator's arenas of the worker threads.
resident_drift_kib=3072
keep=0
while [ $# -gt 0 ]; do
    case "$1" in
    --build) build=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --warmup) warmup=$2; shift 2 ;;
    --heap-drift-kib) heap_drift_kib=$2; shift 2 ;;
    --resident-drift-kib) resident_drift_kib=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    *) echo "usage: tools/soak.sh [--build DIR] [--seconds N] [--warmup ROUNDS] [--heap-drift-kib KIB]" \
            "[--resident-drift-kib KIB] [--keep]" >&2
       exit 2 ;;
    esac
done
for number in "$seconds" "$warmup" "$heap_drift_kib" "$resident_drift_kib"; do
    case "$number" in
    '' | *[!0-9]*) echo "tools/soak.sh: '$number' is not a whole number" >&2; exit 2 ;;
    esac
done
game=$build/bin/roadwise
roomserver=$build/bin/roomserver
for binary in "$game" "$roomserver"; do
    [ -x "$binary" ] || { echo "soak: $binary is not built" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/roadwise-soak.XXXXXX")
started=()
cleanup() {
    for pid in "${started[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
    if [ -f "$work/peer.pid" ]; then kill -KILL "$(cat "$work/peer.pid")" 2>/dev/null || true; fi
    if [ "$keep" = 1 ]; then echo "soak: files kept in $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

# Errors a run provokes on purpose; none so far: a player who leaves or drops is no error to the others.
allowed='^$'

# The room server, on a free port of the loopback.
"$roomserver" --bind 127.0.0.1 --port 0 2>"$work/server.log" &
server=$!
started+=("$server")
port=
for _ in $(seq 100); do
    port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\) .*/\1/p' "$work/server.log" 2>/dev/null || true)
    [ -n "$port" ] && break
    sleep 0.1
done
[ -n "$port" ] || { echo "soak: the room server did not start" >&2; cat "$work/server.log" >&2; exit 1; }
export ROADWISE_SERVER=127.0.0.1:$port

# A player's store: past the first start, so that each run opens the menu.
new_player() {
    local dir=$1 name=$2
    mkdir -p "$dir"
    "$game" prefs set FirstStart 1 --type int --data-dir "$dir" >/dev/null
    "$game" prefs set drivername "$name" --type string --data-dir "$dir" >/dev/null
}

# The soaked player's rounds, as timed actions: each waits for its scene, so a round that runs late
# only delays the next. A round: lesson 1 or 2 (the autopilot drives it) and the finish popup's way
# back to the menu; the garage (the next car or two, buy it, paint it, a wheel set, back); free ride
# online for 300 s of game time, and the pause menu's way back to the menu. The warm-up rounds drive
# both lessons, and the first buys all that the later rounds buy.
script() {
    awk -v rounds="$1" 'BEGIN {
        at = 0.5
        for (r = 0; r < rounds; ++r) {
            lesson = r % 2 + 1
            press("Menu", "Canvas/FirstMenuScreen/Modes/LessonsButton")
            press("Menu", "Canvas/LevelSelectScreen/Lessons/Lesson" lesson)
            at += (lesson == 1 ? 55 : 110)
            press("Level" lesson, "RulesCanvas/FinishPopup/Card/Menu")
            at += 1
            press("Menu", "Canvas/FirstMenuScreen/GarageButton")
            if (r == 0) {
                # The first round tours the twenty cars and buys, paints and fits each with the wheel
                # sets the later rounds fit: every model is loaded and every store value made in the
                # warm-up.
                for (car = 0; car < 20; ++car) {
                    garage(car, 1)
                    for (item = 1; item <= 3; ++item) wheels(item)
                }
            } else {
                garage(r, r % 3 + 1)
                wheels(r % 3 + 1)
            }
            press("Menu", "Canvas/CarSelectionScreen/BackButton")
            call("Menu", "\"component\": \"MenuScript\", \"op\": \"PlayMultiplayer\"")
            at += 300
            press("GameScene", "PauseCanvas/PauseButton")
            press("GameScene", "PauseCanvas/PausePanel/MenuButton")
            at += 1
        }
    }
    # Pages on, buys the car on show (when it is not owned yet) and paints it.
    function garage(r, pages) {
        for (n = 0; n < pages; ++n) press("Menu", "Canvas/CarSelectionScreen/NextButton")
        press("Menu", "Canvas/CarSelectionScreen/BuyButton")
        press("Menu", "Canvas/CarSelectionScreen/BodyColorButton")
        call("Menu", "\"object\": \"Canvas/CarSelectionScreen/ColorPanels/BodyColorPanel\", \"component\": \"ColorPicker\", \"op\": \"OnHexValueChanged\", \"args\": [\"" sprintf("%06x", (r * 2654435) % 16777216) "\"]")
    }
    # Buys the wheel set (or fits it, when owned).
    function wheels(item) {
        press("Menu", "Canvas/CarSelectionScreen/ShopButtons/WheelsShopButton")
        press("Menu", "Canvas/CarSelectionScreen/ShopLists/WheelsList/BuyLayer/Item" item)
    }
    function call(scene, what) {
        printf "{\"at\": %.2f, \"scene\": \"%s\", \"do\": \"call\", %s}\n", at, scene, what
        at += 0.05
    }
    function press(scene, object) {
        call(scene, "\"object\": \"" object "\", \"component\": \"Button\", \"op\": \"Press\"")
    }'
}

# The other players: one at a time comes into free ride, stays a few seconds and leaves or drops.
peers() {
    local until=$1 n=0
    printf '%s\n' '{"at": 0.5, "scene": "Menu", "do": "call", "component": "MenuScript", "op": "PlayMultiplayer"}' \
        >"$work/peer.jsonl"
    while [ "$(date +%s)" -lt "$until" ]; do
        n=$((n + 1))
        local dir=$work/peer$n
        new_player "$dir" "Peer$n"
        "$game" --headless --seconds 1000000 --script "$work/peer.jsonl" --data-dir "$dir" \
            >"$dir/out.jsonl" 2>"$dir/err.txt" &
        local pid=$!
        echo "$pid" >"$work/peer.pid"
        # Some go before they have even reached the room.
        sleep $((n % 5))
        if [ $((n % 2)) = 1 ]; then kill -TERM "$pid"; else kill -KILL "$pid"; fi
        wait "$pid" 2>/dev/null || true
        rm -f "$work/peer.pid"
        echo "$n" >"$work/peers"
        sleep 1
    done
}

player=$work/player
new_player "$player" Soak
"$game" prefs set Coins 100000000 --type int --data-dir "$player" >/dev/null
"$game" prefs set firstCarUnlocked 1 --type int --data-dir "$player" >/dev/null
# Rounds enough for the time (a round takes three seconds or so, and never less than two).
script $((seconds / 2 + 10)) >"$work/soak.jsonl"

start=$(date +%s)
deadline=$((start + seconds))
peers $((deadline - 4)) &
peers_pid=$!
started+=("$peers_pid")

mkfifo "$work/game.pipe"
stdbuf -oL "$game" --headless --memory --autopilot good --seconds 100000000 --script "$work/soak.jsonl" \
    --data-dir "$player" >"$work/game.pipe" 2>"$work/game.err" &
game_pid=$!
started+=("$game_pid")

# Reads the game's lines as they come (stdbuf: each as it is written): a round ends when the menu
# follows free ride, whose scene line tells the memory then. The time is up at the deadline: SIGTERM
# ends the run with its summary, and a game that is not done a minute later is killed.
rounds=0
previous=
heaps=()
server_warm=
resident_of() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status" 2>/dev/null || true; }
# Open files of a process (its store, its event log, its socket).
held_by() { find "/proc/$1/fd" -mindepth 1 2>/dev/null | wc -l; }
warm_handles=
handles=
residents=()
stop_sent=0
exec 3<"$work/game.pipe"
while true; do
    if IFS= read -r -t 1 line <&3; then
        printf '%s\n' "$line" >>"$work/game.jsonl"
        case "$line" in
        *'"event":"scene","name":"'*)
            scene=${line#*\"name\":\"}
            scene=${scene%%\"*}
            if [ "$scene" = Menu ] && [ "$previous" = GameScene ]; then
                rounds=$((rounds + 1))
                heap=${line#*\"heapKiB\":}
                resident=${line#*\"residentKiB\":}
                heaps+=("${heap%%[,\}]*}")
                residents+=("${resident%%[,\}]*}")
                handles=$(held_by "$game_pid")
                [ "$rounds" = $((warmup + 1)) ] && server_warm=$(resident_of "$server") && warm_handles=$handles
            fi
            previous=$scene
            ;;
        esac
    else
        status=$?
        # 1: the game closed its output; more than 128: a second without a line.
        [ "$status" -le 128 ] && break
    fi
    if [ "$stop_sent" = 0 ] && [ "$(date +%s)" -ge "$deadline" ]; then
        kill -TERM "$game_pid" 2>/dev/null || true
        stop_sent=1
    elif [ "$(date +%s)" -ge $((deadline + 60)) ]; then
        kill -KILL "$game_pid" 2>/dev/null || true
        break
    fi
done
exec 3<&-
game_status=0
wait "$game_pid" || game_status=$?
wait "$peers_pid" || true
peer_count=$(cat "$work/peers" 2>/dev/null || echo 0)

failed=0
fail() {
    echo "soak: FAIL: $*"
    failed=1
}

# The game.
[ "$game_status" = 0 ] || fail "the game exited with status $game_status: $(tail -c 2000 "$work/game.err")"
grep -q '"event":"summary"' "$work/game.jsonl" || fail "the game wrote no summary"

# Memory.
echo "soak: $rounds rounds in $(($(date +%s) - start)) s; peers: $peer_count"
echo "soak: heap in use at each round's end (KiB): ${heaps[*]:-none}"
echo "soak: resident size at each round's end (KiB): ${residents[*]:-none}"
if [ "${#heaps[@]}" -lt $((warmup + 2)) ]; then
    fail "only ${#heaps[@]} rounds ended: at least $((warmup + 2)) are needed (warm-up $warmup)"
else
    # The figure after the warm-up against the last one.
    drift() {
        local name=$1 allowed=$2
        shift 2
        local figures=("$@")
        local base=${figures[$warmup]} last=${figures[${#figures[@]} - 1]}
        allowed=$((allowed + (${#figures[@]} - warmup - 1) * per_round_bytes / 1024))
        echo "soak: $name after warm-up $base KiB, at the end $last KiB, drift $((last - base)) KiB (allowed $allowed)"
        [ $((last - base)) -le "$allowed" ] || fail "the $name grew by $((last - base)) KiB"
    }
    per_round_bytes=256
    drift "heap in use" "$heap_drift_kib" "${heaps[@]}"
    per_round_bytes=0
    drift "resident size" "$resident_drift_kib" "${residents[@]}"
    echo "soak: the game held $warm_handles open files after warm-up, $handles at the end"
    # Taken a moment after the round's end, when the game may be reading the next scene's file.
    [ "$handles" -le $((warm_handles + 2)) ] || fail "the game's open files grew"
fi

# Errors, of the soaked player and of every other.
errors=$(cat "$work/game.jsonl" "$work"/peer*/out.jsonl 2>/dev/null |
    grep -E '"event":"error"|"level":"error"' | grep -Ev "$allowed" || true)
warnings=$(cat "$work/game.jsonl" "$work"/peer*/out.jsonl 2>/dev/null | grep -c '"level":"warning"' || true)
echo "soak: error lines: $(printf '%s' "$errors" | grep -c . || true), warning lines: $warnings"
[ -z "$errors" ] || fail "unexpected errors:"$'\n'"$(printf '%s\n' "$errors" | sort | uniq -c | head -20)"

# The room server, once every client has gone (a dropped one is let go after its timeout).
connections=0
for _ in $(seq 200); do
    connections=$(grep -c 'connection from' "$work/server.log" || true)
    [ "$connections" = "$(grep -c ') disconnected$' "$work/server.log" || true)" ] && break
    sleep 0.1
done
empty=$(grep 'no clients left' "$work/server.log" || true)
echo "soak: room server: $connections connections, $(grep -c 'created in lobby' "$work/server.log" || true)" \
    "rooms made; last said: $(printf '%s\n' "$empty" | tail -1)"
most=$(sed -n 's/.* joined room .* (\([0-9]*\)\/[0-9]*)$/\1/p' "$work/server.log" | sort -n | tail -1)
echo "soak: room server: at most ${most:-0} players in a room at once"
left=$(grep -c ') disconnected$' "$work/server.log" || true)
[ "$connections" = "$left" ] || fail "the room server still holds $((connections - left)) clients"
[ "$(tail -1 "$work/server.log" | grep -c 'no clients left')" = 1 ] ||
    fail "the room server's last line is not its empty count: $(tail -1 "$work/server.log")"
held=$(printf '%s\n' "$empty" | grep -v ': 0 rooms, 0 objects, 0 lobbies followed$' || true)
[ -z "$held" ] || fail "the room server held something with no client left:"$'\n'"$held"

server_end=$(resident_of "$server")
echo "soak: room server resident size after warm-up ${server_warm:-?} KiB, with every client gone ${server_end:-?} KiB"
[ -z "$server_warm" ] || [ -z "$server_end" ] || [ $((server_end - server_warm)) -le "$resident_drift_kib" ] ||
    fail "the room server's resident size grew by $((server_end - server_warm)) KiB"
kill -TERM "$server" 2>/dev/null || true
wait "$server" || true
[ "$failed" = 0 ] && echo "soak: passed"
exit "$failed"
