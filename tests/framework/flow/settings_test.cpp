/*
 * Plays the settings panel as a user would: scripted taps hit buttons laid out in a JSON scene,
 * the buttons call the handler, and the handler stores the choice in the prefs and applies it to
 * the engine. The tests then compare the stored value, the visible switch and the effect on
 * haptics, sound or text size. Haptics and sound start on, text starts at normal size, and odd
 * stored values fall back to those defaults. Other tests cover when the panel closes, when its
 * switches refresh, and which parts show during a level.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/di/mono_di.h"
#include "framework/flow/settings_handler.h"
#include "framework/flow/start_menu.h"
#include "framework/signals/level_signals.h"
#include "platform/engine/input/scripted_input.h"
#include "platform/engine/objects/scene_object.h"
#include "platform/sdk/haptics_sdk.h"
#include "platform/sdk/sdk_recorder.h"
#include "tests/framework/framework_fixture.h"

namespace haul::test {
namespace {

using engine::Vec2;
using framework::SettingsHandler;

// On a 720 x 1280 screen: the settings button at the top (360, 1140); the 400 x 300 panel in the middle
// with the two haptics switches in the same place (360, 720), the two sound switches below them (360, 640)
// the privacy link below them (360, 560) and the two text-size switches at the bottom (360, 510).
std::string SettingsScene(bool withEventSystem) {
    // Positions are offsets from the canvas centre, (360, 640): the open button at y 500 lands on
    // 1140, a haptics switch at y 80 on 720. Moving an element here means moving its tap point
    // below. The buttons name their handler method as text, so a renamed method has to be renamed
    // here too.
    std::string scene = R"({"objects": [
  {"name": "System", "components": [{"type": "MonoDI"}, {"type": "WaitSystem"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
    {"name": "Root"},
    {"name": "Open", "components": [
       {"type": "RectTransform", "AnchoredPosition": [0, 500], "SizeDelta": [100, 100]}, {"type": "Image"},
       {"type": "Button", "OnClick": [{"target": "@Settings#SettingsHandler", "method": "OpenView"}]}]},
    {"name": "Panel", "components": [{"type": "RectTransform", "SizeDelta": [400, 300]}, {"type": "Image"}],
     "children": [
      {"name": "HapticOn", "components": [
         {"type": "RectTransform", "AnchoredPosition": [0, 80], "SizeDelta": [200, 60]}, {"type": "Image"},
         {"type": "Button", "OnClick": [{"target": "@Settings#SettingsHandler", "method": "OnEnableHaptic"}]}]},
      {"name": "HapticOff", "components": [
         {"type": "RectTransform", "AnchoredPosition": [0, 80], "SizeDelta": [200, 60]}, {"type": "Image"},
         {"type": "Button", "OnClick": [{"target": "@Settings#SettingsHandler", "method": "OnDisableHaptic"}]}]},
      {"name": "SoundOn", "components": [
         {"type": "RectTransform", "AnchoredPosition": [0, 0], "SizeDelta": [200, 60]}, {"type": "Image"},
         {"type": "Button", "OnClick": [{"target": "@Settings#SettingsHandler", "method": "OnEnableSound"}]}]},
      {"name": "SoundOff", "components": [
         {"type": "RectTransform", "AnchoredPosition": [0, 0], "SizeDelta": [200, 60]}, {"type": "Image"},
         {"type": "Button", "OnClick": [{"target": "@Settings#SettingsHandler", "method": "OnDisableSound"}]}]},
      {"name": "Privacy", "components": [
         {"type": "RectTransform", "AnchoredPosition": [0, -80], "SizeDelta": [200, 60]}, {"type": "Image"},
         {"type": "Button",
          "OnClick": [{"target": "@Settings#SettingsHandler", "method": "OpenPrivacyPolicy"}]}]},
      {"name": "TextLarge", "components": [
         {"type": "RectTransform", "AnchoredPosition": [0, -130], "SizeDelta": [200, 40]}, {"type": "Image"},
         {"type": "Button", "OnClick": [{"target": "@Settings#SettingsHandler", "method": "OnLargeText"}]}]},
      {"name": "TextNormal", "components": [
         {"type": "RectTransform", "AnchoredPosition": [0, -130], "SizeDelta": [200, 40]}, {"type": "Image"},
         {"type": "Button", "OnClick": [{"target": "@Settings#SettingsHandler", "method": "OnNormalText"}]}]}]}]},
  {"name": "Settings", "components": [{"type": "SettingsHandler", "_url": "https://example.org/privacy",
     "_view": "@Canvas/Panel", "_root": "@Canvas/Root", "_hapticOn": "@Canvas/Panel/HapticOn",
     "_hapticOff": "@Canvas/Panel/HapticOff", "_soundOn": "@Canvas/Panel/SoundOn",
     "_soundOff": "@Canvas/Panel/SoundOff", "_textLarge": "@Canvas/Panel/TextLarge",
     "_textNormal": "@Canvas/Panel/TextNormal"}]})";
    // The literal leaves the object list open so that this root can still be added; the return
    // closes it.
    if (withEventSystem) scene += R"(, {"name": "EventSystem", "components": [{"type": "EventSystem"}]})";
    return scene + "]}";
}

// kPanel must miss all the switches: the panel spans x 160 to 560 and y 490 to 790, and the
// switches begin at x 260, so x 200 is bare background. kEmpty lies outside the panel and the open
// button.
constexpr Vec2 kOpenButton{360, 1140}, kSwitch{360, 720}, kSoundSwitch{360, 640}, kPrivacy{360, 560},
    kTextSwitch{360, 510}, kPanel{200, 520}, kEmpty{100, 100};

class SettingsTest : public FrameworkTest {
protected:
    SettingsTest() {
        sdk::SdkRecorder::ClearCalls();
        // The engine gets a pointer to the fixture's input, so taps added to it later are still
        // seen.
        Eng().SetInputSource(&_input);
        ListenToSounds();
    }
    ~SettingsTest() override {
        // The player is shared by the process, and one test's player captures a local by
        // reference. Removing it here also covers a test that an ASSERT ended early.
        sdk::HapticsSdk::SetPlayer({});
        sdk::SdkRecorder::ClearCalls();
    }
    void ListenToSounds() {
        // The list receives what is actually heard: a sound played while the engine is muted does
        // not reach it.
        Eng().audio().AddListener([this](std::string_view name) { _sounds.emplace_back(name); });
    }

    void Load(bool withEventSystem = true) { LoadSceneJson(SettingsScene(withEventSystem)); }
    engine::SceneObject& Find(const char* path) { return *ActiveScene().FindObject(path); }
    bool Shown(const char* path) { return Find(path).ActiveSelf(); }
    SettingsHandler& Handler() { return *Find("Settings").GetComponent<SettingsHandler>(); }
    framework::SignalBus& Bus() { return *Find("System").GetComponent<framework::MonoDI>()->Bus(); }
    // Keeps an absent key apart from a stored 0, which GetInt alone could not; for sound the first
    // means on and the second off.
    std::optional<int> StoredSound() {
        if (!Eng().prefs().HasKey("Sound")) return std::nullopt;
        return Eng().prefs().GetInt("Sound");
    }
    std::optional<int> StoredHaptic() {
        if (!Eng().prefs().HasKey("Haptic")) return std::nullopt;
        return Eng().prefs().GetInt("Haptic");
    }
    // Presses in the next frame and releases in the one after.
    void Tap(Vec2 at) {
        _input.Tap(Eng().time().frameCount + 1, at);
        RunFrames(2);
    }
    // Filters by provider and call, as other SDK calls go to the same recorder.
    size_t HapticTicks() {
        size_t n = 0;
        for (const sdk::SdkCall& call : sdk::SdkRecorder::Calls())
            if (call.provider == "haptics" && call.call == "LightImpact") ++n;
        return n;
    }

    engine::ScriptedInput _input;
    std::vector<std::string> _sounds;
};

TEST_F(SettingsTest, FreshInstallHasHapticsOnAndTheSwitchesTurnThemOffAndOnAgain) {
    Load();
    EXPECT_TRUE(SettingsHandler::IsHaptic(Eng().prefs()));
    EXPECT_FALSE(StoredHaptic().has_value()) << "reading stores nothing";
    EXPECT_FALSE(Shown("Canvas/Panel")) << "the panel starts closed";
    EXPECT_FALSE(Shown("Canvas/Root")) << "hidden on the start screen";
    // The visible switch is the one that can be pressed next, so HapticOff shows while haptics are
    // on.
    EXPECT_TRUE(Shown("Canvas/Panel/HapticOff"));
    EXPECT_FALSE(Shown("Canvas/Panel/HapticOn"));
    int played = 0;
    // Captures a local by reference, so it is removed again before the test ends.
    sdk::HapticsSdk::SetPlayer([&played] { ++played; });
    framework::HapticHandler::SmallHaptic(Eng().prefs());
    EXPECT_EQ(HapticTicks(), 1u);
    EXPECT_EQ(played, 1) << "the device player gets the tick too";

    Tap(kOpenButton);
    ASSERT_TRUE(Handler().IsOpen());
    Tap(kSwitch);  // on HapticOff
    // The key stores the off state: 1 is off, 0 or no key is on. Sound is stored the other way
    // round.
    EXPECT_EQ(StoredHaptic(), 1);
    EXPECT_FALSE(SettingsHandler::IsHaptic(Eng().prefs()));
    EXPECT_TRUE(Shown("Canvas/Panel/HapticOn"));
    EXPECT_FALSE(Shown("Canvas/Panel/HapticOff"));
    EXPECT_TRUE(Handler().IsOpen()) << "a release on a switch keeps the panel open";
    framework::HapticHandler::SmallHaptic(Eng().prefs());
    EXPECT_EQ(HapticTicks(), 1u) << "silent while haptics are off";
    EXPECT_EQ(played, 1);

    // Both switches lie in the same place and one of them is hidden, so the same tap now reaches
    // the other.
    Tap(kSwitch);  // now on HapticOn
    EXPECT_EQ(StoredHaptic(), 0);
    EXPECT_TRUE(SettingsHandler::IsHaptic(Eng().prefs()));
    EXPECT_TRUE(Shown("Canvas/Panel/HapticOff"));
    EXPECT_FALSE(Shown("Canvas/Panel/HapticOn"));
    framework::HapticHandler::SmallHaptic(Eng().prefs());
    EXPECT_EQ(HapticTicks(), 2u);
    sdk::HapticsSdk::SetPlayer({});

    Handler().OnDisableHaptic();
    RunFrames(1);
    RestartEngine();
    EXPECT_FALSE(SettingsHandler::IsHaptic(Eng().prefs())) << "the choice survives a restart";
}

TEST_F(SettingsTest, OnlyAStoredOneMeansOff) {
    // The 2 and -1 rows rule out a test for non-zero: exactly 1 turns haptics off, and other
    // values count as on.
    const struct {
        const char* name;
        std::optional<int> stored;
        bool haptic;
    } cases[] = {
        {"absent", std::nullopt, true}, {"0", 0, true}, {"1", 1, false}, {"2", 2, true}, {"-1", -1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Prefs outlive the scene, so without this the absent case would depend on what had been
        // stored before.
        Eng().prefs().DeleteKey("Haptic");
        if (c.stored) Eng().prefs().SetInt("Haptic", *c.stored);
        Load();
        EXPECT_EQ(SettingsHandler::IsHaptic(Eng().prefs()), c.haptic);
        EXPECT_EQ(Shown("Canvas/Panel/HapticOff"), c.haptic);
        EXPECT_EQ(Shown("Canvas/Panel/HapticOn"), !c.haptic);
        EXPECT_EQ(StoredHaptic(), c.stored) << "reading leaves the stored value alone";
    }
}

TEST_F(SettingsTest, FreshInstallHasSoundOnAndTheSwitchesMuteAndUnmuteTheEngine) {
    using Sounds = std::vector<std::string>;
    Load();
    EXPECT_TRUE(SettingsHandler::IsSound(Eng().prefs()));
    EXPECT_FALSE(StoredSound().has_value()) << "reading stores nothing";
    EXPECT_TRUE(Shown("Canvas/Panel/SoundOff"));
    EXPECT_FALSE(Shown("Canvas/Panel/SoundOn"));
    EXPECT_FALSE(Eng().audio().Muted());

    Tap(kOpenButton);
    // The click on the open button is itself a sound, which makes one entry before any switch is
    // touched.
    EXPECT_EQ(_sounds, Sounds{"button"});
    Tap(kSoundSwitch);  // on SoundOff
    EXPECT_EQ(StoredSound(), 0);
    EXPECT_FALSE(SettingsHandler::IsSound(Eng().prefs()));
    EXPECT_TRUE(Eng().audio().Muted());
    EXPECT_TRUE(Shown("Canvas/Panel/SoundOn"));
    EXPECT_FALSE(Shown("Canvas/Panel/SoundOff"));
    EXPECT_TRUE(SettingsHandler::IsHaptic(Eng().prefs())) << "the two switches are apart";
    // Played directly to show that the mute covers the whole engine and not just the buttons.
    Eng().audio().Play("hook");
    EXPECT_EQ(_sounds, Sounds{"button"})
        << "the switch that turns the sound off is silent, and so is all after";

    // A button's sound comes after its OnClick call. The tap that muted was therefore silent,
    // while this one unmutes first and is heard, which brings the list to two.
    Tap(kSoundSwitch);  // now on SoundOn
    EXPECT_EQ(StoredSound(), 1);
    EXPECT_FALSE(Eng().audio().Muted());
    EXPECT_TRUE(Shown("Canvas/Panel/SoundOff"));
    EXPECT_EQ(_sounds, (Sounds{"button", "button"})) << "the switch that turns it on is heard";

    Handler().OnDisableSound();
    RunFrames(1);
    RestartEngine();
    EXPECT_FALSE(SettingsHandler::IsSound(Eng().prefs())) << "the choice survives a restart";
}

TEST_F(SettingsTest, OnlyAStoredZeroTurnsTheSoundOff) {
    // The mirror image of the haptics table: exactly 0 turns the sound off, while no key, 2 and -1
    // leave it on.
    const struct {
        const char* name;
        std::optional<int> stored;
        bool sound;
    } cases[] = {
        {"absent", std::nullopt, true}, {"1", 1, true}, {"0", 0, false}, {"2", 2, true}, {"-1", -1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Eng().prefs().DeleteKey("Sound");
        if (c.stored) Eng().prefs().SetInt("Sound", *c.stored);
        Eng().audio().SetMuted(c.sound);  // the opposite, so the panel's start must set it
        Load();
        EXPECT_EQ(SettingsHandler::IsSound(Eng().prefs()), c.sound);
        // Load has to apply the stored choice to the engine; showing the right switch alone would
        // leave the mute as it was set above.
        EXPECT_EQ(Eng().audio().Muted(), !c.sound);
        EXPECT_EQ(Shown("Canvas/Panel/SoundOff"), c.sound);
        EXPECT_EQ(Shown("Canvas/Panel/SoundOn"), !c.sound);
        EXPECT_EQ(StoredSound(), c.stored) << "reading leaves the stored value alone";
    }
}

TEST_F(SettingsTest, TheTextSizeSwitchScalesTheEnginesTextsAndTheChoiceHoldsAfterARestart) {
    Load();
    EXPECT_FALSE(SettingsHandler::IsLargeText(Eng().prefs()));
    EXPECT_EQ(Eng().screen().textScale, 1.0f);
    EXPECT_TRUE(Shown("Canvas/Panel/TextLarge"));
    EXPECT_FALSE(Shown("Canvas/Panel/TextNormal"));
    Tap(kOpenButton);
    Tap(kTextSwitch);  // on TextLarge
    EXPECT_EQ(Eng().prefs().GetInt("TextSize"), 1);
    // The choice is stored as a flag, and the scale itself comes from the handler's constant, so
    // changing that constant also affects players who chose large text earlier.
    EXPECT_EQ(Eng().screen().textScale, SettingsHandler::kLargeTextScale);
    EXPECT_TRUE(Shown("Canvas/Panel/TextNormal"));
    EXPECT_FALSE(Shown("Canvas/Panel/TextLarge"));
    EXPECT_TRUE(Handler().IsOpen());
    RunFrames(1);
    RestartEngine();
    // The new engine starts with no component types and no input source. Both must be supplied
    // again before Load and Tap can work.
    ui::RegisterUiTypes(Eng().components());
    framework::RegisterFrameworkTypes(Eng().components(), Eng().assets());
    // Taps are timed by frame number, so those of the old engine must not be carried over to the
    // new one's count.
    _input = engine::ScriptedInput();
    Eng().SetInputSource(&_input);
    // The pref already holds 1 here, yet the scale is still 1: it is applied when a settings
    // handler starts, not when the engine does.
    EXPECT_EQ(Eng().screen().textScale, 1.0f) << "a new engine draws as authored until a panel starts";
    Load();
    EXPECT_EQ(Eng().screen().textScale, SettingsHandler::kLargeTextScale) << "the choice survives a restart";
    Tap(kOpenButton);
    Tap(kTextSwitch);  // now on TextNormal
    EXPECT_EQ(Eng().prefs().GetInt("TextSize"), 0);
    EXPECT_EQ(Eng().screen().textScale, 1.0f);

    // Exactly 1 means large; 2 and -1 give the normal size, not a larger one.
    const struct {
        int stored;
        bool large;
    } cases[] = {{0, false}, {1, true}, {2, false}, {-1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Eng().prefs().SetInt("TextSize", c.stored);
        Load();
        EXPECT_EQ(Eng().screen().textScale, c.large ? SettingsHandler::kLargeTextScale : 1.0f);
    }
}

TEST_F(SettingsTest, AReleaseOutsideTheUiClosesTheOpenPanel) {
    // A release on the open button lands on the UI, so the outside check leaves it alone and the
    // button's own toggle closes the panel. If both acted, closing and toggling could leave it
    // open.
    const struct {
        const char* name;
        Vec2 at;
        bool stillOpen;
    } cases[] = {
        {"empty screen", kEmpty, false},
        {"the panel's background", kPanel, true},
        {"a switch", kSwitch, true},
        {"the open button toggles it closed", kOpenButton, false},
    };
    // Runs the table again without an EventSystem in the scene: the buttons and the outside check
    // must work the same there.
    for (bool withEventSystem : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (withEventSystem ? "" : ", no event system"));
            // A fresh scene starts with the panel closed. Without it, the tap on the open button
            // could close a panel left open by the case before.
            Load(withEventSystem);
            Tap(kOpenButton);
            ASSERT_TRUE(Handler().IsOpen());
            ASSERT_TRUE(Shown("Canvas/Panel"));
            Tap(c.at);
            EXPECT_EQ(Handler().IsOpen(), c.stillOpen);
            EXPECT_EQ(Shown("Canvas/Panel"), c.stillOpen);
        }
    }
}

TEST_F(SettingsTest, TheLateCheckRefreshesTheSwitchesOnlyWhileThePanelIsOpen) {
    Load();
    // A change behind the handler's back shows only once an open panel sees a release.
    Eng().prefs().SetInt("Haptic", 1);
    Tap(kEmpty);
    EXPECT_FALSE(Handler().IsOpen());
    EXPECT_TRUE(Shown("Canvas/Panel/HapticOff")) << "a release while closed changes nothing";

    Handler().OpenView();
    // The background keeps the panel open and presses no switch, so the change of switches comes
    // from the release check alone.
    Tap(kPanel);
    EXPECT_TRUE(Shown("Canvas/Panel/HapticOn"));
    EXPECT_FALSE(Shown("Canvas/Panel/HapticOff"));

    Eng().prefs().SetInt("Haptic", 0);
    // This release has two effects, refreshing the switches and closing the panel, and the checks
    // below need both.
    Tap(kEmpty);
    EXPECT_FALSE(Handler().IsOpen());
    EXPECT_TRUE(Shown("Canvas/Panel/HapticOff")) << "refreshed also when the release closes the panel";
}

TEST_F(SettingsTest, OpenViewToggles) {
    Load();
    // Called directly with no frames in between, so no release check can interfere and the calls
    // alone decide: open, closed, open.
    Handler().OpenView();
    EXPECT_TRUE(Shown("Canvas/Panel"));
    Handler().OpenView();
    EXPECT_FALSE(Shown("Canvas/Panel"));
    EXPECT_FALSE(Handler().IsOpen());
    Handler().OpenView();
    EXPECT_TRUE(Handler().IsOpen());
}

TEST_F(SettingsTest, TheRootShowsOnlyWhileTheLevelIsPlayed) {
    Load();
    EXPECT_FALSE(Shown("Canvas/Root"));
    Bus().Fire(framework::OnStartLevel{});
    EXPECT_TRUE(Shown("Canvas/Root"));
    // A lost level hides the root as well, and within Fire; it does not wait for a result panel.
    Bus().Fire(framework::FinishSignal(false, 0, false));
    EXPECT_FALSE(Shown("Canvas/Root"));
}

TEST_F(SettingsTest, ThePrivacyLinkOpensTheAuthoredAddressThroughTheEngine) {
    Load();
    Handler().OpenView();
    Tap(kPrivacy);
    // The address comes from the _url field in the scene, and the engine's log line is the
    // evidence that it was passed on.
    EXPECT_TRUE(_log.Contains(engine::LogLevel::Info, "open url: https://example.org/privacy"));
    // The link is part of the panel, so the release on it does not count as outside.
    EXPECT_TRUE(Handler().IsOpen());
}

}  // namespace
}  // namespace haul::test
