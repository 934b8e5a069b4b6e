#!/usr/bin/env bash
# The builds from a path with a folder named "web" in it and the page server's test (neither needs the build),
# then the browser test on a folder built by scripts/build-web.sh: headless Chromium from Debian, driven by
# puppeteer-core from npm (the versions in package-lock.json; no browser download). Installs what is missing.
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
"$here/source-path.sh"
node "$here/serve_test.mjs"
exec node "$here/browser_test.mjs" "$out"
