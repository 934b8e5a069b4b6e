#!/usr/bin/env bash
# Makes the packages of a build with CPack and checks them as a distribution would: the AppStream metainfo
# validates and names this version, the .deb passes lintian without errors, and the game plays a level from
# the .deb unpacked into a scratch root and from the .tar.gz unpacked and moved.
#   scripts/check-package.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: scripts/check-package.sh BUILD_DIR}" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/deps.sh
source "$source_dir/scripts/deps.sh"
haul_ensure_package_deps
work=$(mktemp -d "${TMPDIR:-/tmp}/haul-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
    echo "check-package: $*" >&2
    exit 1
}

version=$("$build/app/haul" --version | sed -n 's/^haul //p')
metainfo="$source_dir/dist/io.github.haul_game.haul.metainfo.xml"
appstreamcli validate --no-net "$metainfo" >/dev/null || {
    appstreamcli validate --no-net "$metainfo"
    fail "the metainfo does not validate"
}
newest=$(grep -m1 -oE '<release version="[^"]+"' "$metainfo" | sed 's/.*"\(.*\)"/\1/')
[ "$newest" = "$version" ] || fail "the metainfo's newest release is $newest, haul --version says $version"

(cd "$build" && cpack -G "DEB;TGZ" -B "$work/packages" >"$work/cpack.log" 2>&1) || {
    cat "$work/cpack.log" >&2
    fail "cpack failed"
}
deb=$(ls "$work"/packages/haul_"$version"_*.deb)
tgz=$(ls "$work"/packages/haul-"$version"-*.tar.gz)

# Errors fail; warnings are shown. (lintian says it should not run as root: it only reads the package.)
if ! findings=$(lintian --fail-on error "$deb" 2>&1); then
    echo "$findings" | grep -v 'running with root privileges' >&2
    fail "lintian finds errors in $(basename "$deb")"
fi
echo "$findings" | grep -v 'running with root privileges' || true

play() {  # <haul> <name>
    (cd "$work" && env -u HAUL_CONTENT_DIR -u HAUL_DATA_DIR "$1" --headless --autopilot --until finish \
        --data-dir "$work/data-$2" --report "$work/report-$2.json") || fail "the game from the $2 does not play"
    grep -qE '"result": "(win|lose)"' "$work/report-$2.json" || fail "the level played from the $2 has no result"
}

# The libraries haul opens only when it shows a window or takes a picture are not linked: the package names them.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2-2.0-0 libx11-6 libegl1; do
    [[ "$depends" == *"$library"* ]] || fail "the .deb does not depend on $library (Depends: $depends)"
done

mkdir "$work/root"
dpkg -x "$deb" "$work/root"
for file in usr/games/haul usr/share/haul/build.json usr/share/haul/strings.json usr/share/haul/privacy.html \
    usr/share/man/man6/haul.6.gz usr/share/metainfo/io.github.haul_game.haul.metainfo.xml \
    usr/share/icons/hicolor/scalable/apps/haul.svg usr/share/doc/haul/copyright; do
    [ -e "$work/root/$file" ] || fail "the .deb has no /$file"
done
if readelf -S "$work/root/usr/games/haul" | grep -q '\.symtab'; then fail "the packaged haul is not stripped"; fi
play "$work/root/usr/games/haul" deb

mkdir "$work/unpacked"
tar -xzf "$tgz" -C "$work/unpacked"
mv "$work/unpacked"/haul-"$version"-* "$work/moved"
play "$work/moved/bin/haul" tar.gz
echo "check-package: $(basename "$deb") passes lintian; it and $(basename "$tgz") play a level"
