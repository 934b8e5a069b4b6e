#pragma once
// The number over a leader: his crowd, the followers still standing and the leader himself. It counts up as
// a gate's followers appear, down as a gate takes them or as pairs fall in the battle, so the player sees
// what a gate did and who is ahead. The text is a world text on a child of the leader (its colour is the
// side's, set in content); it keeps the same height on the screen however far the leader stands from the
// camera, so the far crowd's number reads as well as the near one's.

#include <string_view>

#include "framework/di/injected_mono.h"
#include "platform/engine/components/world_text.h"
#include "platform/engine/core/ref.h"

namespace haul::game {

class CharactersSystem;
class FirstCharacter;

class CrowdLabel : public framework::InjectedMono {
    HAUL_COMPONENT(CrowdLabel, framework::InjectedMono);

public:
    // The key of the label's text in the strings ("{n}": the count).
    static constexpr std::string_view kCountKey = "crowd.count";
    // The share of the screen's height one line of the label takes.
    float ScreenHeight = 0.045f;

    template <class B>
    static void Reflect(B& type) {
        type.Field("_text", &CrowdLabel::_text).Field("ScreenHeight", &CrowdLabel::ScreenHeight);
    }

    // Leader and followers; 0 before the leader has registered his side.
    int Count() const;
    // After the frame's moves and tweens, so the number and its size are those of the drawn frame.
    void OnAfterUpdates() override;

private:
    void FitToScreen(engine::WorldText& text) const;

    engine::Ref<engine::WorldText> _text;
    framework::Get<FirstCharacter> _leader;
    framework::In<CharactersSystem> _characters;
    int _shown = -1;
};

}  // namespace haul::game
