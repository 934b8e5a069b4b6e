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

echo "== packages: the .deb (lintian, unpacked and played) and the .tar.gz, the metainfo"
scripts/check-package.sh build/test

echo "== ASan + UBSan build"
configure_and_build asan
run_ctest asan

echo "== clang build, warnings as errors"
# Built, not run: the tests are the same code the two builds above ran; clang's warnings are the point.
configure_and_build clang

if command -v clang++ >/dev/null && [ -x tools/fuzz/run-fuzzer ]; then
    echo "== fuzzing the save-file parser, the prefs file, content loading and input scripts (bounded, ASan + UBSan)"
    configure_and_build fuzz
    # Side by side, as many at a time as there are jobs: a fuzzer is one process, on one core for all its time.
    # Four fuzzers of 45 s each.
    fuzz_logs=$(mktemp -d "${TMPDIR:-/tmp}/haul-fuzz-logs.XXXXXX")
    fuzz() {  # <runner> <fuzzer> <seconds> [seeds...]: starts it once a job is free; its output waits in a file
        while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
        local log
        log="$fuzz_logs/$(basename "$2")"
        (set +e; "$@" >"$log.out" 2>&1; echo $? >"$log.status") &
    }
    fuzz tools/fuzz/run-save-fuzzer build/fuzz/tools/fuzz/haul_save_parse_fuzzer 45
    fuzz tools/fuzz/run-fuzzer build/fuzz/tools/fuzz/haul_prefs_fuzzer 45 tools/fuzz/prefs-seeds
    fuzz tools/fuzz/run-fuzzer build/fuzz/tools/fuzz/haul_content_load_fuzzer 45 content/scenes content/prefabs \
        content/assets
    input_seeds=(tests/fixtures)
    [ -d content/routes ] && input_seeds+=(content/routes)
    fuzz tools/fuzz/run-fuzzer build/fuzz/tools/fuzz/haul_input_script_fuzzer 45 "${input_seeds[@]}"
    wait
    fuzz_failed=0
    for status in "$fuzz_logs"/*.status; do
        cat "${status%.status}.out"
        [ "$(cat "$status")" -eq 0 ] || fuzz_failed=1
    done
    rm -rf "$fuzz_logs"
    [ $fuzz_failed -eq 0 ] || exit 1
fi

echo "== without threads, as in the browser: the engine's writers in the frame loop"
# Only the engine holds code that differs without threads (BackgroundJob); its thread-mode cases need a thread.
configure_and_build nothreads
build/nothreads/tests/haul_platform_engine_tests --gtest_brief=1 --gtest_filter='-*/Thread'

echo "== web build and browser test"
scripts/build-web.sh build/web-page
tests/web/run.sh build/web-page

echo "== all tests passed"
