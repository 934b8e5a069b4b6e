#!/usr/bin/env bash
# Installs what is missing, builds in Release and starts the game in a window. Arguments go to haul.
# ./play.sh --web builds the browser version instead and serves it on 127.0.0.1 (port $HAUL_WEB_PORT, 8080
# by default), printing the address to open.
set -euo pipefail
cd "$(dirname "$0")"
if [ "${1:-}" = "--web" ]; then
    if [ $# -gt 1 ]; then
        echo "play.sh: --web takes no other arguments" >&2
        exit 2
    fi
    scripts/build-web.sh build/web-page
    exec node scripts/serve-web.mjs build/web-page "${HAUL_WEB_PORT:-8080}"
fi
# shellcheck source=scripts/deps.sh
source scripts/deps.sh
haul_ensure_deps
cmake --preset release >/dev/null
cmake --build --preset release -j "$(haul_jobs)"
exec build/release/app/haul "$@"
