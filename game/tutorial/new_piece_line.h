#pragma once
// The start card's line about the piece a level brings in ("New: ÷ gates split your crowd..."): the level
// names the piece's text in the field texts (Piece: "piece.divide"), and the line on the card reads it. A
// level that brings in nothing names none, and the line stays hidden.

#include <string>
#include <vector>

#include "platform/engine/objects/behaviour.h"

namespace haul::game {

class NewPieceLine : public engine::Behaviour {
    HAUL_COMPONENT(NewPieceLine, engine::Behaviour);

public:
    std::string Piece;

    template <class B>
    static void Reflect(B& type) {
        type.Field("Piece", &NewPieceLine::Piece);
    }

    // Writes the line into the Text on this object (and shows it), or hides it.
    void OnWake() override;
    // A piece whose text the field texts lack, as a line (nothing when it is there or none is named).
    std::vector<std::string> Problems() const;
};

}  // namespace haul::game
