#!/usr/bin/env bash
# Installs what Quarrow needs from Debian's packages (when missing) and builds it into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
# Build and test parallelism; QUARROW_JOBS lowers it on a shared machine.
jobs="${QUARROW_JOBS:-$(nproc)}"

packages=(build-essential cmake ninja-build pkg-config
          libsdl2-dev libsdl2-ttf-dev libepoxy-dev libglm-dev libbox2d-dev libsqlite3-dev
          nlohmann-json3-dev libstb-dev libcli11-dev fonts-dejavu-core
          libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
          libgl1-mesa-dri libegl-mesa0 libegl1 xvfb xauth)
missing=()
for p in "${packages[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -q
    $sudo apt-get install -y -q "${missing[@]}"
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARROW_WERROR=ON
cmake --build build -j"$jobs"
