#pragma once
// Twin gates: the gates below this object stand side by side, and taking one closes the others: as soon as a
// leader passes one of them, every other gate of the pair shuts (its trigger off, greyed out and lowered into
// the ground), so a crowd gets one gate of the pair or none, never two. The "or" between them and the link that
// joins their frames go with the choice.

#include <string>
#include <vector>

#include "platform/engine/components/world_text.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/objects/behaviour.h"

namespace haul::game {

class Multiplier;

class GatePair : public engine::Behaviour {
    HAUL_COMPONENT(GatePair, engine::Behaviour);

public:
    template <class B>
    static void Reflect(B& type) {
        type.Field("_orLabel", &GatePair::_orLabel).Field("_link", &GatePair::_link);
    }

    // A leader has passed `taken`: the other gates close.
    void OnGateTaken(const Multiplier& taken);
    // The gates of the pair, in the order of the hierarchy.
    std::vector<Multiplier*> Gates() const;
    // What is wrong with the pair, one line each (it needs two gates at least).
    std::vector<std::string> Problems() const;

private:
    engine::Ref<engine::WorldText> _orLabel;
    engine::Ref<engine::SceneObject> _link;
};

}  // namespace haul::game
