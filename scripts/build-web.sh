#!/usr/bin/env bash
# Builds the browser version of the game into OUTDIR: index.html, icon.svg, privacy.html (the privacy policy
# the settings panel opens), haul.js, haul.wasm and haul.data (the content and the font). Installs what is
# missing (Emscripten and its tools, from Debian). The folder can go on any static web host as it is;
# ./play.sh --web serves it here.
#   scripts/build-web.sh OUTDIR        (the build itself goes to build/web: the web preset)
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
# The preset points Emscripten's JavaScript tools at Debian's acorn (NODE_PATH).
cmake --preset web >/dev/null
cmake --build --preset web -j "$(haul_jobs)"
build=build/web
mkdir -p "$out"
for file in index.html icon.svg privacy.html haul.js haul.wasm haul.data; do
    cp "$build/app/$file" "$out/"
done
code=$(($(stat -c %s "$out/haul.wasm") + $(stat -c %s "$out/haul.js")))
echo "build-web: $out (haul.wasm + haul.js $((code / 1024)) KiB, haul.data $(($(stat -c %s "$out/haul.data") / 1024)) KiB)"
