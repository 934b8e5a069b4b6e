// Every text the player reads comes from the strings file: with a pseudo-translation that wraps every text in
// ⟦ ⟧, whatever is drawn on any frame of level 1 (the start screen, the settings panel, the play, both result
// panels, the paused card, the notice of a failing save) is wrapped. A text written in code or content, or a
// key the strings file lacks, shows unwrapped.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "app/run_hooks.h"
#include "framework/flow/finish_level.h"
#include "game/field/multiplier.h"
#include "platform/engine/components/overlay.h"
#include "platform/engine/components/world_text.h"
#include "platform/engine/engine.h"
#include "platform/engine/files/file_util.h"
#include "platform/engine/files/prefs.h"
#include "platform/engine/input/scripted_input.h"
#include "platform/engine/objects/scene.h"
#include "platform/render/host.h"
#include "tests/support/temp_dir.h"

namespace haul::test {
namespace {

constexpr const char* kOpen = "\u27e6";
constexpr const char* kClose = "\u27e7";

bool Wrapped(const std::string& text) {
    return text.starts_with(kOpen) && text.ends_with(kClose);
}

// The content's strings with every text wrapped.
std::filesystem::path WritePseudoStrings(const std::filesystem::path& dir) {
    std::ifstream in(std::filesystem::path(HAUL_TEST_CONTENT_DIR) / "strings.json");
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(in);
    for (auto& [key, text] : doc["strings"].items())
        text = std::string(kOpen) + text.get<std::string>() + kClose;
    doc["language"] = "qps";
    const std::filesystem::path file = dir / "pseudo.json";
    std::ofstream(file) << doc.dump(1);
    return file;
}

// A gate's label is the level's own text for now, not one of the strings.
bool IsGateLabel(const engine::WorldText& text) {
    for (const engine::Transform* t = &text.transform(); t; t = t->Parent())
        if (t->object().GetComponent<game::Multiplier>()) return true;
    return false;
}

class PseudoStringsTest : public ::testing::Test {
protected:
    enum class Until { Frames, ResultPanel };
    // Plays level 1 with `script` for `frames` frames, or until a result panel has shown for a moment, looking
    // at every text each frame would draw.
    void Play(const std::filesystem::path& script, int frames, Until until, bool failingSaves = false) {
        engine::EngineOptions options;
        options.logToStderr = false;
        options.contentDir = HAUL_TEST_CONTENT_DIR;
        options.dataDir = _dir / ("data" + std::to_string(++_runs));
        options.stringsFile = _pseudo;
        options.workMode = engine::WorkMode::FrameLoop;
        engine::Engine engine(options);
        if (failingSaves) engine.prefs().SetWriteHook([](engine::AtomicWriteStep) { return false; });
        app::RegisterAllTypes(engine);
        engine.LoadBuildSettings();
        engine::ScriptedInput input = engine::ScriptedInput::FromFile(script);
        engine.SetInputSource(&input);
        engine.LoadScene(1);
        std::vector<engine::OverlayItem> overlay;
        int shownFor = 0;
        for (int frame = 1; frame <= frames && (until == Until::Frames || shownFor < 10); ++frame) {
            if (failingSaves) engine.prefs().SetInt("Probe", frame);
            engine.Frame();
            const engine::Scene& scene = *engine.ActiveScene();
            render::Host::BuildOverlay(engine, engine.screen().width, engine.screen().height, overlay);
            for (const engine::OverlayItem& item : overlay)
                if (item.kind == engine::OverlayItem::Kind::Text) See(item.text, "overlay", frame);
            for (const engine::WorldText* text : engine::WorldText::EnabledTexts(scene))
                if (!IsGateLabel(*text)) See(text->Content, "world text " + text->object().Path(), frame);
            for (const engine::GuiLabel& label : engine.gui().Labels())
                See(label.text, "GUI label", frame);
            bool panel = false;
            for (const framework::FinishView* view : scene.FindComponents<framework::FinishView>())
                panel = panel || view->IsShown();
            if (panel) ++shownFor;
        }
        if (until == Until::ResultPanel) {
            EXPECT_EQ(shownFor, 10) << script << ": no result panel within " << frames << " frames";
        }
    }

    void See(const std::string& text, const std::string& where, int frame) {
        if (text.empty()) return;
        _seen.insert(text);
        if (!Wrapped(text) && _unwrapped.emplace(text, where + " at frame " + std::to_string(frame)).second)
            ADD_FAILURE() << where << " at frame " << frame << " draws \"" << text
                          << "\", which is not from the strings file";
    }

    // The pseudo-translation of the content's text under `key`.
    std::string Pseudo(const std::string& key) const {
        std::ifstream in(_pseudo);
        return nlohmann::json::parse(in)["strings"][key].get<std::string>();
    }

    TempDir _dir;
    std::filesystem::path _pseudo = WritePseudoStrings(_dir.Path());
    std::set<std::string> _seen;
    std::map<std::string, std::string> _unwrapped;
    int _runs = 0;
};

TEST_F(PseudoStringsTest, EveryTextDrawnInALevelComesFromTheStringsFile) {
    const std::filesystem::path routes = std::filesystem::path(HAUL_TEST_CONTENT_DIR) / "routes";
    // Start, the settings panel open, then away from the window and back, while saves fail.
    Play(std::filesystem::path(HAUL_SOURCE_DIR) / "docs" / "paused-input.json", 440, Until::Frames, true);
    Play(std::filesystem::path(HAUL_SOURCE_DIR) / "docs" / "settings-input.json", 60, Until::Frames);
    Play(routes / "level1-win.json", 1200, Until::ResultPanel);
    Play(routes / "level1-lose.json", 1200, Until::ResultPanel);
    // The walk saw the screens it is meant to: a test that sees nothing would pass.
    for (const char* key :
         {"start.tap", "settings.title", "settings.privacy", "result.win.title", "result.lose.title",
          "result.next", "result.replay", "paused", "notice.not-saving"})
        EXPECT_TRUE(_seen.count(Pseudo(key))) << "never drawn: " << key;
}

}  // namespace
}  // namespace haul::test
