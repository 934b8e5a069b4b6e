#!/usr/bin/env bash
# The page server's test (no build needed), then the browser test on a folder built by scripts/build-web.sh:
# headless Chromium from Debian, driven by puppeteer-core from npm (the versions in package-lock.json; no
# browser download). Installs what is missing.
#   tests/web/run.sh OUTDIR          (CHROMIUM=/path/to/chromium to test another build of it)
set -euo pipefail
if [ $# -ne 1 ] || [ ! -f "$1/index.html" ]; then
    echo "usage: tests/web/run.sh OUTDIR   (a folder built by scripts/build-web.sh)" >&2
    exit 2
fi
out=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/deps.sh
source "$here/../../scripts/deps.sh"
haul_ensure_browser_deps
node "$here/serve_test.mjs"
exec node "$here/browser_test.mjs" "$out"
