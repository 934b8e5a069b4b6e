#!/usr/bin/env bash
# The validator refuses content whose tuning leaves its ranges, whose levels lack a route script or a service
# their slots need, or whose texts name a key the strings file lacks, naming the file and the problem:
# validate-broken-content.sh VALIDATOR CONTENT_DIR
set -euo pipefail
validator=$1
content=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$content" "$work/content"
sed -i 's/"ElongationSrain": [0-9.]*/"ElongationSrain": 5/' "$work/content/assets/GeneralConfigs.json"
rm "$work/content/routes/level3-lose.json"
sed -i '/"result.replay"/d' "$work/content/strings.json"
# Level progression reports to analytics in a level (the boot scene needs none).
cat > "$work/content/scenes/level2.json" <<'JSON'
{"objects": [{"name": "System", "components": [
  {"type": "MonoDI"}, {"type": "WaitSystem"}, {"type": "SceneProgression"}]}]}
JSON
set +e
"$validator" "$work/content" 2>"$work/out"
code=$?
set -e
fail() { echo "validate-broken-content: $1"; cat "$work/out"; exit 1; }
[ "$code" -eq 2 ] || fail "exit code $code, expected 2"
grep -q "GeneralConfigs.json: ElongationSrain is 5, outside its range (0.98 to 1.3)" "$work/out" ||
    fail "the strain threshold out of range is not named"
grep -q "routes/level3-lose.json: missing" "$work/out" || fail "the missing losing route is not named"
grep -q "level2.json.*expects a AnalyticsHandler service" "$work/out" || fail "the missing service is not named"
grep -q 'level1.json: object "UI/Fail/Panel/Replay/Label": text key "result.replay" is not in the strings' \
    "$work/out" || fail "the text key missing from the strings file is not named"
echo "validate-broken-content: every problem named"
