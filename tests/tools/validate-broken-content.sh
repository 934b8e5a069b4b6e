#!/usr/bin/env bash
# The validator refuses content whose tuning leaves its ranges, whose levels lack a route script or a service
# their slots need, or whose texts name a key the strings file lacks (a new piece's line on the start card
# among them), or hold tuning of no known value, a gate whose hand-written look contradicts it or one that
# divides by less than 2, a mover that cannot move or twin gates without a twin, naming the file and the problem:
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
# A level's own tuning of a value the record lacks, a gate that takes two but says and shows that it doubles,
# one that halves by 1, a post told to move without a body to move it, twin gates of one gate, and a new piece
# with no line to show on the start card.
cat > "$work/content/scenes/level5.json" <<'JSON'
{"objects": [{"prefab": "Level", "children": [{"name": "System",
    "components": [{"type": "Configs", "Tuning": {"BotRopeMoveTim": 3}}]}]},
  {"prefab": "LevelUI", "name": "UI", "children": [{"name": "StartView", "children": [{"name": "NewPiece",
    "components": [{"type": "Text", "Key": "piece.nothing"}]}]}]},
  {"prefab": "GateNarrow", "name": "Typed", "components": [{"type": "Multiplier", "Type": "Subtract", "Value": 2}],
   "children": [{"name": "Label", "components": [{"type": "WorldText", "Text": "x2"}]},
                {"name": "Panel", "components": [{"type": "MeshRenderer", "Material": "asset:MatGateGreen"}]}]},
  {"prefab": "GateNarrow", "name": "Halving", "components": [{"type": "Multiplier", "Type": "Divide", "Value": 1}]},
  {"prefab": "Post", "name": "Stuck", "components": [{"type": "ObstacleMover", "Path": [[2, 0, 0]]}]},
  {"name": "Lonely", "components": [{"type": "GatePair"}], "children": [{"prefab": "GateNarrow", "name": "Only"}]}]}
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
grep -q 'level5.json: object "Level/System": Tuning names "BotRopeMoveTim", which is no value' "$work/out" ||
    fail "the level's tuning of an unknown value is not named"
grep -q 'level5.json: object "Typed": the label "x2" contradicts the gate (Subtract 2 reads' "$work/out" ||
    fail "the label that contradicts its gate is not named"
grep -q 'level5.json: object "Typed": the panel.s material MatGateGreen contradicts the gate' "$work/out" ||
    fail "the panel that contradicts its gate is not named"
grep -q 'level5.json: object "Halving": a dividing gate needs a Value of 2 or more, got 1' "$work/out" ||
    fail "the gate that divides by 1 is not named"
grep -q 'level5.json: object "Stuck": an ObstacleMover moves through a kinematic RigidBody' "$work/out" ||
    fail "the mover without a body is not named"
grep -q 'level5.json: object "Lonely": a GatePair needs two gates below it or more, and has 1' "$work/out" ||
    fail "the pair of one gate is not named"
grep -q 'level5.json: object "UI/StartView/NewPiece": text key "piece.nothing" is not in the strings' "$work/out" ||
    fail "the new piece without a text is not named"
echo "validate-broken-content: every problem named"
