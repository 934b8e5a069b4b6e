# Sourced by play.sh and test.sh: installs the Debian packages the build needs, and nothing else.
HAUL_PACKAGES=(
    build-essential cmake ninja-build pkg-config
    libsdl2-dev libx11-dev libgl1-mesa-dev libgl1-mesa-dri libegl-dev libegl1
    libglm-dev nlohmann-json3-dev libstb-dev fonts-dejavu-core
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth desktop-file-utils help2man
    clang libclang-rt-14-dev clang-format
)

# The browser build (scripts/build-web.sh): Emscripten, whose JavaScript tools need node-acorn, the
# header-only libraries and the font it ships. Its test (tests/web/run.sh): Chromium, and npm for the test's
# packages (Debian's npm, unless the machine's Node.js brought its own).
HAUL_WEB_PACKAGES=(cmake ninja-build emscripten node-acorn libglm-dev nlohmann-json3-dev libstb-dev fonts-dejavu-core)
haul_ensure_web_deps() { haul_apt_install "${HAUL_WEB_PACKAGES[@]}"; }
haul_ensure_browser_deps() {
    haul_apt_install chromium
    command -v npm >/dev/null || haul_apt_install npm
    # The test's packages, from its lock file; again only when the lock file changed since.
    local dir
    dir="$(dirname "${BASH_SOURCE[0]}")/../tests/web"
    if [ ! -f "$dir/node_modules/.package-lock.json" ] ||
        [ "$dir/package-lock.json" -nt "$dir/node_modules/.package-lock.json" ]; then
        (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
    fi
}

# The package check (scripts/check-package.sh): CPack's .deb needs dpkg-shlibdeps (dpkg-dev); lintian checks
# it, appstreamcli the metainfo.
HAUL_PACKAGE_CHECK_PACKAGES=(dpkg-dev lintian appstream)
haul_ensure_package_deps() { haul_apt_install "${HAUL_PACKAGE_CHECK_PACKAGES[@]}"; }

haul_missing_packages() {
    local missing=()
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$p")
        fi
    done
    echo "${missing[@]:-}"
}

haul_apt_install() {
    local missing
    missing=$(haul_missing_packages "$@")
    [ -z "$missing" ] && return 0
    echo "Installing: $missing"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    # shellcheck disable=SC2086
    if ! $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing; then
        $sudo apt-get update
        # shellcheck disable=SC2086
        $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
    fi
}

haul_ensure_deps() { haul_apt_install "${HAUL_PACKAGES[@]}"; }

# Parallel jobs for builds and tests: CMAKE_BUILD_PARALLEL_LEVEL when set, else one per core.
haul_jobs() { echo "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}"; }
