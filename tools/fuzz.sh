#!/usr/bin/env bash
# Runs the fuzz targets (Fuzz/) on temporary copies of their committed seeds, so that a run never
# changes Fuzz/Corpus, and prints one line per target: executions per second, coverage (cov: code
# edges, ft: features), corpus size. Exits non-zero, naming the input that did it, on any crash, hang,
# leak or sanitizer report.
#
#   tools/fuzz.sh [--build DIR] [--seconds N] [--parallel J] [--merge] [TARGET...]
#
#   --build DIR    the build to use (default build-fuzz); configured with clang, AddressSanitizer,
#                  UndefinedBehaviorSanitizer and ROADWISE_FUZZ=ON when it does not exist yet
#   --seconds N    how long each target runs (default 10); a long run: tools/fuzz.sh --seconds 600 scene
#   --parallel J   how many targets run at once (default 1)
#   --merge        folds the inputs that found new coverage back into Fuzz/Corpus/<target>/
#   TARGET         scene template color model roomserver client analytics script rules (default: all)
#
# Inputs that failed are kept in DIR/fuzz-artifacts/<target>/; run the target on one to see it again
# (ROADWISE_FUZZ_LOG=1 shows the engine's log): DIR/bin/fuzz_<target> <file>.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-fuzz
seconds=10
parallel=1
merge=0
targets=()
all=(scene template color model roomserver client analytics script rules)
while [ $# -gt 0 ]; do
    case "$1" in
    --build) build=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --parallel) parallel=$2; shift 2 ;;
    --merge) merge=1; shift ;;
    -h | --help) awk 'NR > 1 && !/^#/ { exit } NR > 1 { sub(/^# ?/, ""); print }' "$0"; exit 0 ;;
    -*) echo "fuzz.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
    *)
        if [[ ! " ${all[*]} " == *" $1 "* ]]; then
            echo "fuzz.sh: no fuzz target '$1' (there are: ${all[*]})" >&2
            exit 2
        fi
        targets+=("$1"); shift ;;
    esac
done
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")

if [ ! -f "$build/CMakeCache.txt" ]; then
    echo "fuzz.sh: configuring $build (clang, address and undefined-behaviour sanitizers, fuzz targets)"
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
        "-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer" \
        -DROADWISE_FUZZ=ON -DROADWISE_TESTS=OFF -DROADWISE_BENCH=OFF >/dev/null
fi
if ! grep -q '^ROADWISE_FUZZ:BOOL=ON' "$build/CMakeCache.txt"; then
    echo "fuzz.sh: $build is not configured with -DROADWISE_FUZZ=ON (and clang)" >&2
    exit 2
fi
build_log=$(mktemp)
if ! cmake --build "$build" -j"${FUZZ_BUILD_JOBS:-4}" --target "${targets[@]/#/fuzz_}" >"$build_log" 2>&1; then
    cat "$build_log" >&2
    rm -f "$build_log"
    exit 2
fi
rm -f "$build_log"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# Runs one target; its summary line goes to $work/<target>.line, its status to $work/<target>.rc.
run() {
    local t=$1 corpus="$work/$1" artifacts="$build/fuzz-artifacts/$1/" log="$work/$1.log"
    mkdir -p "$corpus" "$artifacts"
    cp Fuzz/Corpus/"$t"/* "$corpus"/ 2>/dev/null || true
    local seeds
    seeds=$(find "$corpus" -type f | wc -l)
    local options=(-max_total_time="$seconds" -print_final_stats=1 -timeout=5 -rss_limit_mb=4096
                   -artifact_prefix="$artifacts")
    [ -f Fuzz/"$t".dict ] && options+=(-dict=Fuzz/"$t".dict)
    # These keep a whole engine or threads per input: looking for leaks after every input would take
    # most of their time, so the leak check runs once, when the run ends.
    case $t in script | analytics) options+=(-detect_leaks=0) ;; esac
    local rc=0
    "$build/bin/fuzz_$t" "${options[@]}" "$corpus" >"$log" 2>&1 || rc=$?
    local status execs cov ft
    status=$(grep -E '^#[0-9]+' "$log" | grep -E 'cov: ' | tail -1 || true)
    execs=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$status")
    ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$status")
    local size
    size=$(find "$corpus" -type f | wc -l)
    if [ $rc -eq 0 ]; then
        printf '%-11s %7s exec/s  cov %6s  ft %6s  corpus %5s (%s seeds)\n' "$t" "${execs:-?}" \
            "${cov:-?}" "${ft:-?}" "$size" "$seeds" >"$work/$t.line"
        if [ $merge -eq 1 ]; then
            "$build/bin/fuzz_$t" -merge=1 Fuzz/Corpus/"$t" "$corpus" >>"$log" 2>&1 || rc=$?
        fi
    else
        local input
        input=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -1)
        {
            printf '%-11s FAILED (exit %s): %s\n' "$t" "$rc" "${input:-no input written; see the log below}"
            grep -E 'ERROR: |SUMMARY: |runtime error|==[0-9]+==' "$log" | head -5 | sed 's/^/            /' || true
        } >"$work/$t.line"
        cp "$log" "$artifacts/last.log"
        echo "            log: $artifacts""last.log" >>"$work/$t.line"
    fi
    echo $rc >"$work/$t.rc"
}

running=0
for t in "${targets[@]}"; do
    run "$t" &
    running=$((running + 1))
    if [ $running -ge "$parallel" ]; then
        wait -n || true
        running=$((running - 1))
    fi
done
wait

failed=0
for t in "${targets[@]}"; do
    cat "$work/$t.line"
    [ "$(cat "$work/$t.rc")" = 0 ] || failed=1
done
exit $failed
