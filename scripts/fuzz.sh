#!/usr/bin/env bash
# Builds the libFuzzer programs with clang into build-fuzz/ and runs them, all at once. Two modes:
#
#   scripts/fuzz.sh            the fixed check CI runs: every input of fuzz/corpus/<name>/ and of
#                              fuzz/regressions/<name>/ (every input that ever failed) once, then a fixed
#                              number of executions from a fixed seed (QUARROW_FUZZ_RUNS, or each program's
#                              own below), starting from those inputs only, so that the same commit always
#                              gives the same answer
#   scripts/fuzz.sh SECONDS    the open-ended search: each program for SECONDS, from the same inputs and what
#                              earlier searches kept in build-fuzz/corpus/<name>/
#
# A crash leaves its input in build-fuzz/artifacts/<name>/ and fails the run (rerun it with
# build-fuzz/fuzz/<name>_fuzz FILE); an input found by the search goes into fuzz/regressions/<name>/ with its
# fix and a test in the normal suite.
set -euo pipefail
cd "$(dirname "$0")/.."
# Build and test parallelism; QUARROW_JOBS lowers it on a shared machine.
jobs="${QUARROW_JOBS:-$(nproc)}"
seconds="${1:-}"
seed=1
# Executions of the fixed check: about a minute each here, by each program's speed (the store writes a
# file per execution, the others parse and build scenes).
runs_of() {
    if [ -n "${QUARROW_FUZZ_RUNS:-}" ]; then
        echo "$QUARROW_FUZZ_RUNS"
        return
    fi
    case "$1" in
        asset_database) echo 30000 ;;
        settings_store) echo 3000 ;;
        *) echo 10000 ;;
    esac
}

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARROW_FUZZ=ON \
    -DQUARROW_TESTS=OFF -DQUARROW_BENCH=OFF -DQUARROW_WERROR=ON >/dev/null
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
# Without address randomisation, containers ordered by address and the coverage they give are the same
# from run to run, and so is the fixed check's path through its executions.
fixed=()
if setarch "$(uname -m)" -R true 2>/dev/null; then
    fixed=(setarch "$(uname -m)" -R)
elif [ -z "$seconds" ]; then
    echo "fuzz: address randomisation cannot be turned off here; the fixed runs may take other paths" >&2
fi
# What the fixed check decides by, besides the inputs: nothing that depends on the machine or the moment.
# No mutations from compared values (they include heap addresses, the process id in the lock file and
# the clock in a set-aside name); no limit on the time of an execution or on the memory the process
# holds, both of which a busy machine can reach, only one on a single allocation, the same on every run;
# no purge of the allocator once a second, which moves later allocations, and with them the order of
# containers sorted by address and the coverage they give.
steady=(-use_cmp=0 -use_memmem=0 -use_value_profile=0 -timeout=0 -rss_limit_mb=0 -malloc_limit_mb=2048
        -purge_allocator_interval=-1)

# The inputs kept in the repository for one program: its seed corpus and its regressions.
inputs() {
    local dir
    for dir in "fuzz/corpus/$1" "fuzz/regressions/$1"; do
        [ -d "$dir" ] && echo "$dir"
    done
    return 0
}

check() {
    local t="$1" name="${1%_fuzz}" runs
    local -a dirs files
    runs="$(runs_of "$name")"
    mapfile -t dirs < <(inputs "$name")
    mapfile -t files < <(find "${dirs[@]}" -type f | sort)
    echo "replay: ${#files[@]} inputs"
    "${fixed[@]}" "build-fuzz/fuzz/$t" "${steady[@]}" -artifact_prefix="build-fuzz/artifacts/$name/" \
        "${files[@]}" || return 1
    # A fresh folder first: new inputs go there, and none from an earlier run changes this one.
    rm -rf "build-fuzz/check/$name" "build-fuzz/check/$name.tmp"
    mkdir -p "build-fuzz/check/$name"
    echo "fixed run: $runs executions from seed $seed"
    # Its scratch folder by a name relative to the checkout, the same in every clone; no rereading of the
    # corpus folder on a clock.
    QUARROW_FUZZ_FOLDER="build-fuzz/check/$name.tmp" "${fixed[@]}" "build-fuzz/fuzz/$t" "${steady[@]}" \
        -runs="$runs" -seed="$seed" -reload=0 -print_final_stats=1 \
        -artifact_prefix="build-fuzz/artifacts/$name/" "build-fuzz/check/$name" "${dirs[@]}" || return 1
    # The inputs it kept are named by their contents: two runs of the same commit keep the same ones.
    echo "kept: $(find "build-fuzz/check/$name" -type f | wc -l) inputs," \
        "$(find "build-fuzz/check/$name" -type f -printf '%f\n' | sort | sha1sum | cut -c1-12)"
}

search() {
    local t="$1" name="${1%_fuzz}"
    local -a dirs
    mapfile -t dirs < <(inputs "$name")
    mkdir -p "build-fuzz/corpus/$name"
    # A case slower than the timeout counts as a failure too: a damaged file must not stall the game.
    "build-fuzz/fuzz/$t" -max_total_time="$seconds" -timeout=60 -print_final_stats=1 \
        -artifact_prefix="build-fuzz/artifacts/$name/" "build-fuzz/corpus/$name" "${dirs[@]}"
}

pids=()
for t in "${targets[@]}"; do
    name="${t%_fuzz}"
    mkdir -p "build-fuzz/artifacts/$name"
    if [ -n "$seconds" ]; then
        search "$t" >"build-fuzz/$name.log" 2>&1 &
    else
        check "$t" >"build-fuzz/$name.log" 2>&1 &
    fi
    pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
    t="${targets[$i]}"
    log="build-fuzz/${t%_fuzz}.log"
    if wait "${pids[$i]}"; then
        executed="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)"
        if [ -n "$seconds" ]; then
            echo "fuzz $t: clean, $executed runs in $seconds s"
        else
            # The coverage reached is printed so that two runs of the same commit can be compared.
            echo "fuzz $t: clean; $(grep -m1 '^replay:' "$log" | cut -d' ' -f2-) replayed;" \
                "$executed runs from seed $seed; $(grep -o 'DONE *cov: [0-9]* ft: [0-9]*' "$log" | tail -n1);" \
                "$(grep -m1 '^kept:' "$log" | cut -d' ' -f2-)"
        fi
    else
        failed=1
        echo "fuzz $t: FAILED (log $log)"
        tail -n 60 "$log"
    fi
done
exit "$failed"
