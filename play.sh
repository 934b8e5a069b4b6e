#!/usr/bin/env bash
# Installs what is missing, builds in Release and starts the game in a window. Arguments go to haul.
set -euo pipefail
cd "$(dirname "$0")"
# shellcheck source=scripts/deps.sh
source scripts/deps.sh
haul_ensure_deps
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DHAUL_BUILD_TESTS=OFF -DHAUL_BUILD_BENCH=OFF >/dev/null
cmake --build build/release -j "$(haul_jobs)" --target haul
exec build/release/app/haul "$@"
