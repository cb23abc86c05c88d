#!/usr/bin/env bash
# Sets up, builds and runs every test. Rendering tests use SDL's offscreen driver (no display needed).
# The plain run comes first so that its failures show early; then the clang Release build, the web build
# with its browser tests in headless Chromium, the sanitizer run and the fuzz programs' fixed check (their
# inputs replayed, then a fixed number of runs from a fixed seed). Every part gives the same answer on the
# same commit.
set -euo pipefail
cd "$(dirname "$0")/.."
# Build and test parallelism; QUARROW_JOBS lowers it on a shared machine.
jobs="${QUARROW_JOBS:-$(nproc)}"
scripts/setup.sh
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
ctest --test-dir build --output-on-failure -j"$jobs"
scripts/release.sh
scripts/web.sh test
scripts/sanitize.sh
scripts/fuzz.sh
