#!/usr/bin/env bash
# Runs the README's headless commands exactly as written, in a scratch folder laid out like the repository
# after ./play.sh: build/release/app/haul is the game under test, content/ and tests/ are the source tree's.
# Each must succeed; what they write stays in the scratch folder.
#   tests/readme-headless-commands.sh HAUL SOURCE_DIR
set -euo pipefail
haul=$(realpath "$1")
source_dir=$(realpath "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/haul-readme.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/build/release/app"
ln -s "$haul" "$work/build/release/app/haul"
ln -s "$source_dir/content" "$work/content"
ln -s "$source_dir/tests" "$work/tests"

# The sh block after the "## Running headless" heading.
commands=$(awk '/^## Running headless/ {section = 1; next} /^## / {section = 0}
    section && /^```sh/ {block = 1; next} block && /^```/ {exit} block {print}' "$source_dir/README.md")
[ -n "$commands" ] || { echo "readme-headless-commands: no sh block under '## Running headless'"; exit 1; }
count=0
while IFS= read -r command; do
    [ -z "$command" ] && continue
    count=$((count + 1))
    if ! (cd "$work" && HAUL_DATA_DIR="$work/data" bash -c "$command" >"$work/out" 2>"$work/err"); then
        echo "readme-headless-commands: failed: $command"
        cat "$work/err"
        exit 1
    fi
done <<<"$commands"
echo "readme-headless-commands: the README's $count headless commands ran"
