#!/usr/bin/env bash
# Installs a build into a temporary prefix, moves the prefix somewhere else and plays a level headless from
# there: the game finds its content relative to itself, and holds no path of the machine that built it.
#   scripts/check-install.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: scripts/check-install.sh BUILD_DIR}" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/haul-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
    echo "check-install: $*" >&2
    exit 1
}

cmake --install "$build" --prefix "$work/prefix" >/dev/null
mv "$work/prefix" "$work/moved"
prefix="$work/moved"
haul="$prefix/bin/haul"

for file in bin/haul share/haul/build.json share/haul/strings.json share/haul/privacy.html \
    share/applications/haul.desktop share/metainfo/io.github.haul_game.haul.metainfo.xml \
    share/icons/hicolor/16x16/apps/haul.png share/icons/hicolor/256x256/apps/haul.png \
    share/icons/hicolor/scalable/apps/haul.svg share/man/man6/haul.6.gz share/doc/haul/copyright; do
    [ -e "$prefix/$file" ] || fail "the install has no $file"
done
grep -qx 'Exec=haul' "$prefix/share/applications/haul.desktop" || fail "haul.desktop does not start haul"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$prefix/share/applications/haul.desktop" || fail "haul.desktop is not valid"
fi

for path in "$source_dir" "$build"; do
    if strings "$haul" | grep -qF "$path"; then
        fail "the installed haul holds a path of the build machine: $(strings "$haul" | grep -F "$path" | head -1)"
    fi
done

"$haul" --version | grep -qE '^haul [0-9]+\.[0-9]+\.[0-9]+$' || fail "haul --version prints no version"

# From another folder, with no hint where the content is.
(cd "$work" && env -u HAUL_CONTENT_DIR "$haul" --headless --autopilot --until finish \
    --data-dir "$work/data" --report "$work/report.json") || fail "the moved install does not play"
grep -qE '"result": "(win|lose)"' "$work/report.json" || fail "the level played from the moved install has no result"
echo "check-install: installed, moved and played a level from $prefix"
