#!/usr/bin/env bash
# Builds the browser version of the game into OUTDIR: index.html, its service worker (sw.js), the web app
# manifest and icons, privacy.html (the privacy policy the settings panel opens), and the game under
# versioned names (haul.<hash>.js, .wasm, .data: the code, the content and the fonts), each with its brotli
# (.br) and gzip (.gz) form beside it. Installs what is missing (Emscripten and its tools, from Debian). The folder can go on any static web host as it is;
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
page=build/web/page
mkdir -p "$out"
# An earlier build's game files go: the new index.html names none of them.
find "$out" -maxdepth 1 -type f -regextype posix-extended -regex '.*/haul(\.[0-9a-f]{12})?\.(js|wasm|data)(\.br|\.gz)?' \
    -delete
cp -p "$page"/* "$out/"
size() { stat -c %s "$1"; }
sum=0
brotli=0
for file in "$page"/*; do
    case "$file" in *.br | *.gz) continue ;; esac
    sum=$((sum + $(size "$file")))
    if [ -f "$file.br" ]; then brotli=$((brotli + $(size "$file.br"))); else brotli=$((brotli + $(size "$file"))); fi
done
echo "build-web: $out ($((sum / 1024)) KiB, $((brotli / 1024)) KiB as brotli)"
