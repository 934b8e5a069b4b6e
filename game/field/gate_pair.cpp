/*
 * Shuts the remaining gates of a group once one is taken. Multiplier::Disable reports the taken
 * gate here, and Close is called on the others.
 */
#include "game/field/gate_pair.h"

#include "game/field/multiplier.h"
#include "platform/engine/objects/scene_object.h"

namespace haul::game {

std::vector<Multiplier*> GatePair::Gates() const {
    return object().GetComponentsInChildren<Multiplier>(true);
}

// Gates already closed are skipped because Close lowers a gate from its current height, and a
// second call would sink it further.
void GatePair::OnGateTaken(const Multiplier& taken) {
    for (Multiplier* gate : Gates())
        if (gate != &taken && !gate->IsClosed()) gate->Close();
    if (engine::WorldText* label = _orLabel.Get()) label->object().SetActive(false);
    if (engine::SceneObject* link = _link.Get()) link->SetActive(false);
}

std::vector<std::string> GatePair::Problems() const {
    std::vector<std::string> problems;
    if (const size_t gates = Gates().size(); gates < 2)
        problems.push_back("a GatePair needs two gates below it or more, and has " + std::to_string(gates));
    return problems;
}

}  // namespace haul::game
