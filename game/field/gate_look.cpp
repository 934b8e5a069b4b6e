/*
 * Derives a gate's label and panel material from the Multiplier on the same object, computing both
 * on demand. Apply writes them and ShowClosed puts the closed look over them. Contradictions
 * compares what the label and panel hold with the same computed values, so it can find authored
 * differences only until Apply has overwritten them.
 */
#include "game/field/gate_look.h"

#include "game/common/content_names.h"
#include "game/field/multiplier.h"
#include "platform/engine/engine.h"
#include "platform/engine/objects/scene_object.h"

namespace haul::game {

namespace {
// A closed gate's label keeps its number, faded.
constexpr float kClosedLabelAlpha = 0.45f;

std::string KindName(MultiplierType type) {
    const auto index = static_cast<size_t>(type);
    const auto& names = engine::EnumNames<MultiplierType>::names;
    // A kind past the end of the name table is given by its number instead of being read out of
    // bounds.
    return index < std::size(names) ? std::string(names[index]) : std::to_string(index);
}
}  // namespace

const Multiplier* GateLook::Gate() const {
    return object().GetComponent<Multiplier>();
}

std::string GateLook::Label() const {
    const Multiplier* gate = Gate();
    return gate ? GateLabelText(engine().strings(), gate->Type, gate->Value) : std::string();
}

const std::shared_ptr<engine::Material>& GateLook::PanelMaterial() const {
    // The function returns a reference, so the empty pointer has to outlive the call.
    static const std::shared_ptr<engine::Material> none;
    const Multiplier* gate = Gate();
    if (!gate) return none;
    return Hurts(gate->Type) ? _takeMaterial : _giveMaterial;
}

void GateLook::Apply() {
    // Without a gate the label is emptied and the panel's material unset.
    if (engine::WorldText* label = _label.Get()) label->SetText(Label());
    if (engine::MeshRenderer* panel = _panel.Get()) panel->SharedMaterial = PanelMaterial();
    _closed = false;
}

void GateLook::ShowClosed() {
    _closed = true;
    if (engine::MeshRenderer* panel = _panel.Get()) panel->SharedMaterial = _closedMaterial;
    // Only the alpha changes, so the number and its colour stay.
    if (engine::WorldText* label = _label.Get()) label->TextColor.w = kClosedLabelAlpha;
}

std::vector<std::string> GateLook::Contradictions() const {
    std::vector<std::string> problems;
    const Multiplier* gate = Gate();
    if (!gate) {
        problems.push_back("GateLook has no Multiplier on its object to take its look from");
        return problems;
    }
    const std::string what = KindName(gate->Type) + " " + std::to_string(gate->Value);
    // An empty label, like an unset material below, counts as left to the gate and is no
    // contradiction.
    if (const engine::WorldText* label = _label.Get(); label && !label->Content.empty()) {
        const std::string shown = Label();
        if (label->Content != shown)
            problems.push_back("the label \"" + label->Content + "\" contradicts the gate (" + what +
                               " reads \"" + shown + "\"); leave the label's text to the gate");
    }
    if (const engine::MeshRenderer* panel = _panel.Get(); panel && panel->SharedMaterial) {
        const std::shared_ptr<engine::Material>& shown = PanelMaterial();
        // This compares pointers: a separate material with equal settings still counts as a
        // different one.
        if (panel->SharedMaterial != shown)
            problems.push_back("the panel's material " + panel->SharedMaterial->Name() +
                               " contradicts the gate (" + what + " takes " +
                               (shown ? shown->Name() : std::string("none")) +
                               "); leave the panel's material to the gate");
    }
    return problems;
}

}  // namespace haul::game
