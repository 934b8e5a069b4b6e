/*
 * Fills the card's line from the piece's key when the object wakes, and separately checks that the
 * key has a text.
 */
#include "game/tutorial/new_piece_line.h"

#include "game/common/field_texts.h"
#include "platform/engine/engine.h"
#include "platform/engine/objects/scene_object.h"
#include "platform/engine/resources/resources.h"
#include "platform/ui/text.h"

namespace haul::game {

void NewPieceLine::OnWake() {
    auto* text = object().GetComponent<ui::Text>();
    if (!text) return;
    text->SetText(Piece.empty() ? std::string() : FieldText(engine(), Piece));
    text->SetEnabled(!Piece.empty());
}

// Needs no Text component, as it looks in the table itself; a table that cannot be loaded is
// reported like a missing text.
std::vector<std::string> NewPieceLine::Problems() const {
    if (Piece.empty()) return {};
    const auto texts = engine().resources().Load<FieldTexts>(FieldTexts::kAssetName);
    if (texts && texts->Texts.count(Piece)) return {};
    return {"the new piece \"" + Piece + "\" has no text in " + FieldTexts::kAssetName};
}

}  // namespace haul::game
