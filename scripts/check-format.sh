#!/usr/bin/env bash
# Fails, naming the files, when a C++ source of the tree is not formatted as .clang-format says.
# With --fix, formats them in place instead.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.hpp' 2>/dev/null || find . -name '*.cpp' -o -name '*.h' -o -name '*.hpp')
if [ "${1:-}" = "--fix" ]; then
    clang-format -i "${files[@]}"
    exit 0
fi
if ! out=$(clang-format --dry-run -Werror "${files[@]}" 2>&1); then
    echo "check-format: these files are not formatted (scripts/check-format.sh --fix formats them):"
    printf '%s\n' "$out" | grep -oE '^[^:]+:[0-9]+:[0-9]+: error' | cut -d: -f1 | sort -u | sed 's/^/  /'
    exit 1
fi
echo "check-format: ${#files[@]} files formatted"
