#!/usr/bin/env bash
# Sets up, builds and runs every test. Rendering tests use SDL's offscreen driver (no display needed).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
ctest --test-dir build --output-on-failure -j"$(nproc)"
