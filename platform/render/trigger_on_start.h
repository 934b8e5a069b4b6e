#pragma once
// TriggerOnStart: fires an animator trigger on its object's first frame, so content can put characters in a
// pose
// ("Run", "Dance", "Victory", ...) without code, e.g. in showcases and test scenes.

#include <string>

#include "platform/engine/objects/behaviour.h"

namespace haul::render {

class TriggerOnStart : public engine::Behaviour {
    HAUL_COMPONENT(TriggerOnStart, engine::Behaviour);

public:
    std::string Trigger = "Run";

    template <class B>
    static void Reflect(B& type) {
        type.Field("Trigger", &TriggerOnStart::Trigger);
    }

    void OnFirstFrame() override;
};

}  // namespace haul::render
