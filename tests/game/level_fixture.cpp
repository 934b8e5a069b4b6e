/*
 * Builds a small level as scene JSON, loads it into the test engine and records the signals fired
 * meanwhile. The constructor writes the follower prefab and installs one signal tap; each
 * LoadLevel then empties the recording, writes the config asset and loads a scene that refers to
 * both assets. The accessors look their objects up by name in the active scene on every call, so
 * they need a LoadLevel first, and a reference taken from one should not be kept across the next
 * load.
 */
#include "tests/game/level_fixture.h"

#include "framework/signals/signal_bus.h"
#include "framework/signals/signal_json.h"

namespace haul::test {

LevelTest::LevelTest() {
    WriteContent("prefabs/Follower.json", R"({"name": "Follower", "components": [
        {"type": "SecondCharacterHandler"}, {"type": "Animator"}]})");
    framework::SignalTaps::Of(Eng()).Add(
        [this](std::string_view type, const framework::SignalFields& fields) {
            // Both lists grow together, so the same index in each is the same signal; the fields
            // become JSON here, which lets a test read them after the firing is over.
            _signals.emplace_back(type);
            _fired.emplace_back(std::string(type), framework::FieldsJson(fields));
        });
}

LevelTest::~LevelTest() = default;

std::vector<nlohmann::ordered_json> LevelTest::SignalFields(const std::string& type) const {
    std::vector<nlohmann::ordered_json> out;
    // Keeps firing order; a type that never fired gives an empty list.
    for (const auto& [t, f] : _fired)
        if (t == type) out.push_back(f);
    return out;
}

void LevelTest::LoadLevel(int startCharacters, const std::string& extraObjects, const std::string& tuning) {
    // Emptied before the load, so signals fired while the scene loads count towards the new level.
    _signals.clear();
    _fired.clear();
    // `tuning` is bare JSON members without a leading comma: "X": 2 gives {"type":
    // "GeneralConfigs", "X": 2}. The asset is rewritten on each load, so one level's tuning does
    // not reach the next.
    WriteContent("assets/GeneralConfigs.json",
                 R"({"type": "GeneralConfigs")" + (tuning.empty() ? std::string() : ", " + tuning) + "}");
    auto leader = [](const char* name, const char* type, float z, float yaw) {
        return std::string(R"({"name": ")") + name + R"(", "layer": "Default",
            "transform": {"position": [0, 0, )" +
               std::to_string(z) + R"(], "rotation": [0, )" + std::to_string(yaw) +
               R"(, 0]}, "components": [{"type": ")" + type + R"("}, {"type": "Animator"},
                {"type": "RigidBody", "IsKinematic": true, "UseGravity": false},
                {"type": "CapsuleCollider", "Radius": 0.5, "Height": 2},
                {"type": "CrowdLabel", "_text": "./Count#WorldText"}],
            "children": [
                {"name": "Crowd", "components": [{"type": "CrowdController", "_secondCharacterPrefab": "asset:Follower"}]},
                {"name": "Count", "transform": {"position": [0, 2.2, 0]}, "components": [{"type": "WorldText"}]},
                {"name": "BodyRope", "components": [{"type": "BodyRope"}, {"type": "MeshRenderer", "Mesh": "Cylinder"}]}]})";
    };
    // The accessors below rely on the names System, Ally and Enemy. The comma before
    // `extraObjects` is added only when there are some, since a trailing one would be invalid
    // JSON.
    std::string scene = R"({"objects": [
        {"name": "System", "components": [{"type": "MonoDI"}, {"type": "WaitSystem"}, {"type": "SceneProgression"},
            {"type": "AnalyticsHandler"}, {"type": "MoneySystem"},
            {"type": "Configs", "GeneralConfigs": "asset:GeneralConfigs", "StartCharacters": )" +
                        std::to_string(startCharacters) + R"(},
            {"type": "CharactersSystem"}, {"type": "RopeSystem"}]},
        {"name": "Positions", "components": [{"type": "PositionsSystem", "EnemyFirst": "@Positions/EnemyFirst",
            "AllyFirst": "@Positions/AllyFirst", "BattlePoint": "@Positions/BattlePoint"}],
         "children": [{"name": "EnemyFirst", "transform": {"position": [-3, 0, 30]}},
                      {"name": "AllyFirst", "transform": {"position": [3, 0, 30]}},
                      {"name": "BattlePoint", "transform": {"position": [0, 0, 40]}}]},
        )" + leader("Ally", "AllyFirstCharacter", 0, 0) +
                        ",\n" + leader("Enemy", "EnemyFirstCharacter", 60, 180) +
                        (extraObjects.empty() ? std::string() : ",\n" + extraObjects) + "]}";
    LoadSceneJson(scene, "level");
}

game::FirstCharacter& LevelTest::Leader(game::StateType side) {
    return *ActiveScene()
                .FindObject(side == game::StateType::Ally ? "Ally" : "Enemy")
                ->GetComponent<game::FirstCharacter>();
}

game::CrowdController& LevelTest::Crowd(game::StateType side) {
    return *Leader(side).Crowd();
}

game::CharactersSystem& LevelTest::Characters() {
    return *ActiveScene().FindObject("System")->GetComponent<game::CharactersSystem>();
}

size_t LevelTest::Registered(game::StateType side) {
    // A side without data counts as zero followers.
    const game::CharactersData* data = Characters().Data(side);
    return data ? data->SecondCharacters.size() : 0;
}

}  // namespace haul::test
