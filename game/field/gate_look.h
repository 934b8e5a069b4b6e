#pragma once
// A gate's look, derived from what the gate does, so that no level has to type it and none can get it wrong:
// the label reads the gate's number in its kind's format from the strings ("x3", "+4", "−2", "÷2"), and
// the panel takes its kind's material: a plain one for gates that give followers (multiplying, adding), a
// striped one for gates that take them away (subtracting, dividing), so the two differ in pattern as well as
// in colour. A gate closed by its twin (GatePair) greys out.
//
// The look is set when the gate wakes. Content leaves the label's text empty and the panel's material unset;
// what a file writes there anyway must agree with the gate (Contradictions, which the validator reports).

#include <memory>
#include <string>
#include <vector>

#include "game/common/shared_types.h"
#include "platform/engine/components/material.h"
#include "platform/engine/components/mesh_renderer.h"
#include "platform/engine/components/world_text.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/objects/behaviour.h"

namespace haul::game {

class Multiplier;

class GateLook : public engine::Behaviour {
    HAUL_COMPONENT(GateLook, engine::Behaviour);

public:
    template <class B>
    static void Reflect(B& type) {
        type.Field("_label", &GateLook::_label)
            .Field("_panel", &GateLook::_panel)
            .Field("_giveMaterial", &GateLook::_giveMaterial)
            .Field("_takeMaterial", &GateLook::_takeMaterial)
            .Field("_closedMaterial", &GateLook::_closedMaterial);
    }

    void OnWake() override { Apply(); }
    // Writes the label and the panel from the gate on this object as it is now.
    void Apply();
    // The look of a gate that can no longer be taken: the closed material, the label dimmed.
    void ShowClosed();
    bool IsClosed() const { return _closed; }

    // What the gate shows: its label, and the material of its panel (nullptr without a gate).
    std::string Label() const;
    const std::shared_ptr<engine::Material>& PanelMaterial() const;
    // One line for each thing the content wrote into the label or the panel that is not what the gate shows.
    std::vector<std::string> Contradictions() const;

private:
    const Multiplier* Gate() const;

    engine::Ref<engine::WorldText> _label;
    engine::Ref<engine::MeshRenderer> _panel;
    std::shared_ptr<engine::Material> _giveMaterial;
    std::shared_ptr<engine::Material> _takeMaterial;
    std::shared_ptr<engine::Material> _closedMaterial;
    bool _closed = false;
};

}  // namespace haul::game
