#pragma once
// The texts of the field that the player reads (a gate's number, the start card's line about a level's new
// piece), by key, from the content asset "FieldTexts":
//
//   {"type": "FieldTexts", "Texts": {"gate.multiply": "x{n}", "piece.divide": "New: ...", ...}}
//
// Code names a text by its key and never spells it out; "{n}" in a text is filled in with the number given.
// A key the asset lacks reads as the key itself (said once in the log), so a missing text shows on the screen
// instead of vanishing. FieldText is the one place these texts are read.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/engine/resources/asset.h"

namespace haul::engine {
class Engine;
}

namespace haul::game {

class FieldTexts : public engine::Asset {
public:
    static constexpr const char* kAssetName = "FieldTexts";

    std::map<std::string, std::string> Texts;

    template <class B>
    static void Reflect(B& type) {
        type.Field("Texts", &FieldTexts::Texts);
    }

    // The text under `key` with "{n}" replaced by `n`, or the key itself.
    std::string Get(std::string_view key, std::optional<int> n = std::nullopt) const;
    // True the first time a key the asset lacks is asked for.
    bool FirstMissing(std::string_view key) const;

private:
    mutable std::set<std::string, std::less<>> _missing;
};

// The text under `key` in the engine's content (see above); the key itself without a FieldTexts asset.
std::string FieldText(engine::Engine& engine, std::string_view key, std::optional<int> n = std::nullopt);

}  // namespace haul::game
