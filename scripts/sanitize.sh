#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/, then runs the
# whole test suite and ten minutes of game time of headless autoplay under them. Any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
# Build and test parallelism; QUARROW_JOBS lowers it on a shared machine.
jobs="${QUARROW_JOBS:-$(nproc)}"

# Set before the build too: listing the tests runs the instrumented test programs.
# A small quarantine of freed memory: the default 256 MB fills over game hours and reads as memory growth
# to the tests that watch resident memory; 16 MB still catches uses soon after a free.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1"
export ASAN_OPTIONS="$ASAN_OPTIONS:quarantine_size_mb=16"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARROW_SANITIZE=ON -DQUARROW_BENCH=OFF \
    -DQUARROW_WERROR=ON >/dev/null
cmake --build build-asan -j"$jobs"

# Mesa's software driver, loaded by SDL and unloaded before the leak check at exit, would leave its
# one-time allocations unreachable and unnamed; kept loaded, they stay reachable from its globals.
# Preloaded after the build, so that the compilers do not load it too.
for dri in /usr/lib/*/dri/swrast_dri.so /usr/lib/dri/swrast_dri.so; do
    if [ -e "$dri" ]; then
        export LD_PRELOAD="$dri${LD_PRELOAD:+ $LD_PRELOAD}"
        export ASAN_OPTIONS="$ASAN_OPTIONS:verify_asan_link_order=0"
        break
    fi
done

start=$(date +%s)
# Game hours of the random player per seed: one seed under the sanitizers, not the plain run's share.
QUARROW_RANDOM_SEEDS="${QUARROW_SANITIZE_RANDOM_SEEDS:-1}" ctest --test-dir build-asan --output-on-failure -j"$jobs"
echo "sanitize: the tests took $(($(date +%s) - start)) s"

store="$(mktemp -d)"
trap 'rm -rf "$store"' EXIT
start=$(date +%s)
build-asan/quarrow --headless --autoplay --seconds 600 --store "$store/settings.db" --mute
echo "sanitize: ten minutes of game time of autoplay took $(($(date +%s) - start)) s"
echo "sanitize: the tests and the autoplay ran clean"
