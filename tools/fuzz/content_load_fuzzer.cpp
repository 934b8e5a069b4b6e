// libFuzzer target for content loading. The input is a scene, a prefab or an asset file, told apart by its
// shape as the seeds from content/ are: a scene holds "objects", an asset a "type", a prefab is an object
// tree. It is loaded the way the game loads it and, when it loads, played for a few frames. Broken content must
// end in a ContentError; anything else that escapes, a crash or a sanitizer's report is a finding.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine/core/content_error.h"
#include "platform/engine/objects/scene.h"
#include "tools/fuzz/fuzz_engine.h"

using namespace haul;

namespace {

enum class Kind { Scene, Prefab, Asset };

Kind KindOf(const std::string& text) {
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_object() && doc.contains("objects")) return Kind::Scene;
    if (doc.is_object() && doc.contains("type")) return Kind::Asset;
    return Kind::Prefab;
}

constexpr int kFramesPlayed = 3;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FuzzEngine& fuzz = fuzz::FuzzEngine::Get();
    engine::Engine& engine = fuzz.Engine();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Kind kind = KindOf(text);
    const std::filesystem::path file = fuzz.ContentDir() / (kind == Kind::Scene   ? "scenes/fuzz.json"
                                                            : kind == Kind::Asset ? "assets/Fuzz.json"
                                                                                  : "prefabs/Fuzz.json");
    std::ofstream(file, std::ios::binary) << text;
    engine.resources().Clear();
    try {
        if (kind == Kind::Asset) {
            engine.resources().Load("Fuzz");
        } else if (kind == Kind::Scene) {
            engine.LoadSceneFile(file);
            engine.PerformPendingLoad();
        } else {
            engine.LoadSceneFile(fuzz.ContentDir() / "scenes/boot.json");
            engine.PerformPendingLoad();
            if (auto prefab = engine.resources().Load<engine::Prefab>("Fuzz"))
                engine.ActiveScene()->Instantiate(*prefab);
        }
        for (int i = 0; i < kFramesPlayed && kind != Kind::Asset; ++i)
            engine.Frame();
    } catch (const engine::ContentError&) {
        // Refused with a message: what broken content should get.
    }
    std::filesystem::remove(file);
    return 0;
}
