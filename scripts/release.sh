#!/usr/bin/env bash
# Builds the whole project (game, tests, benchmarks) as a Release build with clang into build-release-clang/:
# the optimised build type a packager uses and the second compiler, with its own warnings, as errors. Then a
# short check of the result: the data check and a headless run.
set -euo pipefail
cd "$(dirname "$0")/.."
# Build and test parallelism; QUARROW_JOBS lowers it on a shared machine.
jobs="${QUARROW_JOBS:-$(nproc)}"

CC=clang CXX=clang++ cmake -S . -B build-release-clang -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUARROW_WERROR=ON \
    >/dev/null
cmake --build build-release-clang -j"$jobs"

store="$(mktemp -d)"
trap 'rm -rf "$store"' EXIT
build-release-clang/quarrow check
build-release-clang/quarrow --headless --frames 600 --store "$store/settings.db" --log "$store/log.txt" \
    --analytics "$store/analytics.jsonl" --mute
echo "release: the clang Release build compiled clean and ran"
