#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: a normal build and an ASan+UBSan build.
# Window tests run under Xvfb when an X server can be started (they skip with a message otherwise).
set -euo pipefail
cd "$(dirname "$0")"
# shellcheck source=scripts/deps.sh
source scripts/deps.sh
haul_ensure_deps
jobs=$(haul_jobs)

# Configurations are the presets of CMakePresets.json; each builds into build/<preset>.
configure_and_build() {  # <preset>
    cmake --preset "$1" >/dev/null
    cmake --build --preset "$1" -j "$jobs"
}

run_ctest() {  # <preset>
    if command -v xvfb-run >/dev/null && xvfb-run -a -s "-screen 0 1280x1600x24" true 2>/dev/null; then
        xvfb-run -a -s "-screen 0 1280x1600x24" ctest --preset "$1" -j "$jobs"
    else
        echo "test.sh: no X server can be started; window tests will skip (offscreen tests still run)"
        ctest --preset "$1" -j "$jobs"
    fi
}

echo "== formatting"
scripts/check-format.sh

echo "== normal build"
# Release, as play.sh and bench/run build it: the optimizer brings its own warnings.
configure_and_build test
run_ctest test

echo "== install, move, play"
scripts/check-install.sh build/test

echo "== ASan + UBSan build"
configure_and_build asan
run_ctest asan

echo "== clang build, warnings as errors"
# Built, not run: the tests are the same code the two builds above ran; clang's warnings are the point.
configure_and_build clang

if command -v clang++ >/dev/null && [ -x tools/fuzz/run-save-fuzzer ]; then
    echo "== fuzzing the save-file parser (bounded)"
    configure_and_build fuzz
    tools/fuzz/run-save-fuzzer build/fuzz/tools/fuzz/haul_save_parse_fuzzer 60
fi

echo "== web build and browser test"
scripts/build-web.sh build/web-page
tests/web/run.sh build/web-page

echo "== all tests passed"
