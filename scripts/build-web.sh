#!/usr/bin/env bash
# Builds the browser version of the game into OUTDIR: index.html, icon.svg, haul.js, haul.wasm and haul.data
# (the content and the font). Installs what is missing (Emscripten and its tools, from Debian). The folder
# can go on any static web host as it is; ./play.sh --web serves it here.
#   scripts/build-web.sh OUTDIR        (HAUL_WEB_BUILD_DIR: the build folder, build/web by default)
set -euo pipefail
if [ $# -ne 1 ]; then
    echo "usage: scripts/build-web.sh OUTDIR" >&2
    exit 2
fi
out=$(realpath -m "$1")
cd "$(dirname "$0")/.."
# shellcheck source=scripts/deps.sh
source scripts/deps.sh
haul_ensure_web_deps
# Emscripten's JavaScript tools find Debian's acorn there.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
build=${HAUL_WEB_BUILD_DIR:-build/web}
emcmake cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(haul_jobs)" --target haul
mkdir -p "$out"
for file in index.html icon.svg haul.js haul.wasm haul.data; do
    cp "$build/app/$file" "$out/"
done
code=$(($(stat -c %s "$out/haul.wasm") + $(stat -c %s "$out/haul.js")))
echo "build-web: $out (haul.wasm + haul.js $((code / 1024)) KiB, haul.data $(($(stat -c %s "$out/haul.data") / 1024)) KiB)"
