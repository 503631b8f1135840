#!/usr/bin/env bash
# Sets up, builds and runs every test: the build in build/ with its tests, the web build in build-web/ with
# its tests under Node and in a headless browser, the committed models through the glTF validator, then
# the whole suite built
# with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/) with a short run of the fuzz
# targets, then the tests that run threads built with ThreadSanitizer (build-tsan/). Any sanitizer
# report fails.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
# Each library and the tests build in batches of sources: half the build's time.
unity=-DCMAKE_UNITY_BUILD=ON
tools/build.sh "$unity"
(cd build && ctest --output-on-failure -j"$(nproc)" --timeout 300)

# The web build (build-web/) and its tests: the headless game as WebAssembly under Node against the native
# game just built, and the page in Debian's headless Chromium, driven by the pinned puppeteer-core.
tools/web.sh --build-only
(cd Tests/Web && npm ci --no-audit --no-fund --loglevel=error && node --test --test-concurrency=1)

# The committed models through the Khronos glTF validator (pinned in tools/gltf-validator): no errors, no
# warnings.
(cd tools/gltf-validator && npm ci --no-audit --no-fund --loglevel=error && node check-models.mjs)

jobs=$(nproc)
# A sanitizer build: clang, no benchmarks, with the options given.
sanitized() { # DIR SANITIZERS [CMAKE_OPTION...]
    local dir=$1 sanitize=$2
    shift 2
    cmake -S . -B "$dir" -DCMAKE_CXX_COMPILER=clang++ -DROADWISE_SANITIZE="$sanitize" -DROADWISE_BENCH=OFF \
        "$unity" "$@" >/dev/null
    cmake --build "$dir" -j"$jobs"
}
# Runs the tests of the filter in one process per core, each a shard of them (a process per test
# would spend more time starting instrumented programs than testing); prints a failing shard's log.
shards() { # DIR FILTER
    local dir=$1 filter=$2 i failed=0
    local -a pids
    for ((i = 0; i < jobs; i++)); do
        (cd "$dir/Tests" && GTEST_TOTAL_SHARDS=$jobs GTEST_SHARD_INDEX=$i \
            ../bin/roadwise_tests --gtest_filter="$filter" --gtest_brief=1 >"../shard-$i.log" 2>&1) &
        pids[i]=$!
    done
    for ((i = 0; i < jobs; i++)); do
        if ! wait "${pids[i]}"; then
            echo "$dir: shard $i of $jobs failed:" >&2
            cat "$dir/shard-$i.log" >&2
            failed=1
        fi
    done
    [ "$failed" -eq 0 ] && echo "$dir: passed ($filter)"
    return "$failed"
}

# A report ends the program with a failing status; the game, the room server and the generator the
# tests start come from the same build and inherit these.
export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1
export TSAN_OPTIONS=halt_on_error=1:abort_on_error=1:second_deadlock_stack=1
export CI=${CI:-1} # the window tests fail rather than skip without Xvfb

fuzz=()
[ -f Fuzz/CMakeLists.txt ] && fuzz=(-DROADWISE_FUZZ=ON)
sanitized build-asan address,undefined "${fuzz[@]}"
# The committed models are written by the gcc build in build/; clang rounds a few of their floats the other
# way, so they are compared there only.
window='WindowScreenshotTest.*:XvfbTest.*:*/EveryScreenFits.*'
shards build-asan "*-$window:ModelsTest.CommittedModelsAreCurrent"
# The window tests' game draws with Mesa's software renderer, which is unloaded before the leak check:
# what it keeps shows as leaks of no known library, which no suppression can name (D-Bus, under SDL,
# keeps a buffer to the end too). They run without the leak check; every other check stays.
ASAN_OPTIONS=$ASAN_OPTIONS:detect_leaks=0 shards build-asan "$window"
if [ -x tools/fuzz.sh ]; then
    tools/fuzz.sh --build build-asan --seconds 10 --parallel "$jobs"
fi

# The tests of what runs threads: loading scenes in the background, the analytics upload, the room
# server, its directories (Redis too), the ENet client, the network service, the headless games
# online and the mixer that the sound card's thread pulls (with the test components of
# ContentFileTest, which the loader's scenes hold); built alone, without optimisation, as they are
# few. The first start killed at random moments
# is left out: its child ends with _exit on purpose, leaving the loading thread unjoined, which
# ThreadSanitizer reports as a leak.
threaded='Apps/RoomServer/|Platform/Networking/|Platform/(AnalyticsService|ContentFile|NetworkSync|SceneLoader)Test[.]cpp'
threaded+='|Scenarios/(HeadlessGameTest|HostileRoomServer)[.]cpp|Scripts/Analytics/|Scripts/Flow/(FreeRideConnector|RoomBrowser|Startup)Test[.]cpp'
threaded+='|Platform/SoundMixerTest[.]cpp'
sanitized build-tsan thread -DROADWISE_WINDOW=OFF -DROADWISE_SANITIZE_OPTIMIZE=-O0 -DROADWISE_TEST_SOURCES="$threaded"
shards build-tsan '*-StartupTest.FirstStartKilledAtAnyMomentLeavesAllTheFirstRunValuesOrNone'
