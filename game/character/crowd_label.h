#pragma once
// The number over a leader: his crowd, the followers still standing and the leader himself. It counts up as
// a gate's followers appear, down as a gate takes them or as pairs fall in the battle, so the player sees
// what a gate did and who is ahead. The text is a world text on a child of the leader (its colour is the
// side's, set in content); it keeps the same height on the screen however far the leader stands from the
// camera, so the far crowd's number reads as well as the near one's, and it stays inside the picture: where it
// would be cut at an edge (a far leader at the top of a view), it is drawn just inside that edge instead.

#include <string_view>

#include "framework/di/injected_mono.h"
#include "platform/engine/components/world_text.h"
#include "platform/engine/core/ref.h"

namespace haul::engine {
class Camera;
}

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
    void FitToScreen(engine::WorldText& text);
    // Moves the text, in the camera's picture plane, back inside the picture when part of it is outside.
    void KeepInPicture(engine::WorldText& text, const engine::Camera& camera) const;

    engine::Ref<engine::WorldText> _text;
    framework::Get<FirstCharacter> _leader;
    framework::In<CharactersSystem> _characters;
    int _shown = -1;
    engine::Vec3 _restPosition{0};  // the text's own place under the leader, read at the first fit
    bool _hasRestPosition = false;
};

}  // namespace haul::game
