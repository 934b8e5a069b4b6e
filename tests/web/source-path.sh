#!/usr/bin/env bash
# The builds from a checkout whose path has a folder named "web" in it (.../web/haul): every library and the
# page still find their sources, because what picks sources looks inside the tree, not at the whole path.
# Configures the browser build and the desktop build from such a path (a link to this tree) and checks that
# the page's main, the desktop's main and the engine are among what they build.
#   tests/web/source-path.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/web"
ln -s "$root" "$tmp/web/haul"
src="$tmp/web/haul"
status=0
expect() {  # <build dir> <source files...>
    local build=$1 file
    shift
    for file in "$@"; do
        if ! grep -q "$src/$file" "$build/build.ninja"; then
            echo "FAIL built from $src: $file is not in the build"
            status=1
        fi
    done
}
if NODE_PATH=/usr/share/nodejs cmake -S "$src" -B "$tmp/page" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    --toolchain /usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake >"$tmp/page.log" 2>&1; then
    expect "$tmp/page" app/web/web_main.cpp app/launcher.cpp platform/engine/engine.cpp platform/backend/web/canvas_surface.cpp
else
    echo "FAIL the browser build cannot be configured from $src:"
    tail -5 "$tmp/page.log"
    status=1
fi
if cmake -S "$src" -B "$tmp/desktop" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHAUL_BUILD_TESTS=OFF \
    -DHAUL_BUILD_BENCH=OFF >"$tmp/desktop.log" 2>&1; then
    expect "$tmp/desktop" app/main.cpp app/launcher.cpp platform/engine/engine.cpp
else
    echo "FAIL the desktop build cannot be configured from $src:"
    tail -5 "$tmp/desktop.log"
    status=1
fi
[ $status -eq 0 ] && echo "ok   the builds configure from a path with a folder named web in it ($src)"
exit $status
