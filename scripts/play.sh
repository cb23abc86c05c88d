#!/usr/bin/env bash
# Sets up, builds and starts the game; arguments go to the game (e.g. --headless --frames 600).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
exec build/quarrow "$@"
