#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: a normal build and an ASan+UBSan build.
# Window tests run under Xvfb when an X server can be started (they skip with a message otherwise).
set -euo pipefail
cd "$(dirname "$0")"
# shellcheck source=scripts/deps.sh
source scripts/deps.sh
haul_ensure_deps
jobs=$(haul_jobs)

configure_and_build() {  # <build dir> <cmake args...>
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
}

run_ctest() {  # <build dir>
    local dir=$1
    if command -v xvfb-run >/dev/null && xvfb-run -a -s "-screen 0 1280x1600x24" true 2>/dev/null; then
        xvfb-run -a -s "-screen 0 1280x1600x24" ctest --test-dir "$dir" --output-on-failure -j "$jobs"
    else
        echo "test.sh: no X server can be started; window tests will skip (offscreen tests still run)"
        ctest --test-dir "$dir" --output-on-failure -j "$jobs"
    fi
}

echo "== formatting"
scripts/check-format.sh

echo "== normal build"
# Release, as play.sh and bench/run build it: the optimizer brings its own warnings.
configure_and_build build/test -DCMAKE_BUILD_TYPE=Release
run_ctest build/test

echo "== ASan + UBSan build"
configure_and_build build/asan -DCMAKE_BUILD_TYPE=Debug -DHAUL_SANITIZE=ON -DHAUL_BUILD_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_ctest build/asan

if command -v clang++ >/dev/null && [ -x tools/fuzz/run-save-fuzzer ]; then
    echo "== fuzzing the save-file parser (bounded)"
    cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_C_COMPILER=clang -DHAUL_FUZZ=ON -DHAUL_BUILD_BENCH=OFF -DHAUL_BUILD_TESTS=OFF >/dev/null
    cmake --build build/fuzz -j "$jobs" --target haul_save_parse_fuzzer
    tools/fuzz/run-save-fuzzer build/fuzz/tools/fuzz/haul_save_parse_fuzzer 60
fi

echo "== web build and browser test"
scripts/build-web.sh build/web-page
tests/web/run.sh build/web-page

echo "== all tests passed"
