#!/usr/bin/env bash
# Builds the libFuzzer programs with clang into build-fuzz/ and runs each for a bounded time, all at once:
#   scripts/fuzz.sh [seconds]    (default 30 seconds per program)
# Each starts from its seed corpus in fuzz/corpus/<name>/ and keeps what it finds in build-fuzz/corpus/<name>/;
# a crash leaves its input in build-fuzz/artifacts/<name>/ and fails the run (rerun it with
# build-fuzz/fuzz/<name>_fuzz FILE).
set -euo pipefail
cd "$(dirname "$0")/.."
# Build and test parallelism; QUARROW_JOBS lowers it on a shared machine.
jobs="${QUARROW_JOBS:-$(nproc)}"
seconds="${1:-30}"

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARROW_FUZZ=ON \
    -DQUARROW_TESTS=OFF -DQUARROW_BENCH=OFF >/dev/null
targets=()
for f in fuzz/*_fuzz.cpp; do
    targets+=("$(basename "$f" .cpp)")
done
cmake --build build-fuzz -j"$jobs" --target "${targets[@]}"

export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The programs write their inputs as files; a memory-backed folder keeps that from bounding their speed.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
    export TMPDIR=/dev/shm
fi
pids=()
for t in "${targets[@]}"; do
    name="${t%_fuzz}"
    mkdir -p "build-fuzz/corpus/$name" "build-fuzz/artifacts/$name"
    # A case slower than the timeout counts as a failure too: a damaged file must not stall the game.
    "build-fuzz/fuzz/$t" -max_total_time="$seconds" -timeout=60 -print_final_stats=1 \
        -artifact_prefix="build-fuzz/artifacts/$name/" "build-fuzz/corpus/$name" "fuzz/corpus/$name" \
        >"build-fuzz/$name.log" 2>&1 &
    pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
    t="${targets[$i]}"
    if wait "${pids[$i]}"; then
        echo "fuzz $t: clean, $(grep -o 'stat::number_of_executed_units: *[0-9]*' "build-fuzz/${t%_fuzz}.log" |
            grep -o '[0-9]*$') runs in ${seconds} s"
    else
        failed=1
        echo "fuzz $t: FAILED (log build-fuzz/${t%_fuzz}.log)"
        tail -n 60 "build-fuzz/${t%_fuzz}.log"
    fi
done
exit "$failed"
