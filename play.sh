#!/usr/bin/env bash
# Installs what is missing, builds in Release and starts the game in a window. Arguments go to haul.
set -euo pipefail
cd "$(dirname "$0")"
# shellcheck source=scripts/deps.sh
source scripts/deps.sh
haul_ensure_deps
cmake --preset release >/dev/null
cmake --build --preset release -j "$(haul_jobs)"
exec build/release/app/haul "$@"
