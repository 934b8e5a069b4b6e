/*
 * Looks a field text up by key in the loaded FieldTexts asset and fills in its number, falling
 * back to the key itself when the asset or the entry is absent.
 */
#include "game/common/field_texts.h"

#include "platform/engine/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/resources/resources.h"

namespace haul::game {

std::string FieldTexts::Get(std::string_view key, std::optional<int> n) const {
    auto it = Texts.find(std::string(key));
    if (it == Texts.end()) return std::string(key);
    std::string text = it->second;
    if (n) {
        const std::string number = std::to_string(*n);
        // The search resumes after the inserted digits, so every placeholder is filled once:
        // "{n}/{n}" with 12 becomes "12/{n}", then "12/12".
        for (size_t at = text.find("{n}"); at != std::string::npos; at = text.find("{n}", at + number.size()))
            text.replace(at, 3, number);
    }
    return text;
}

bool FieldTexts::FirstMissing(std::string_view key) const {
    // The insert runs only for absent keys and reports true only for a new one.
    return !Texts.count(std::string(key)) && _missing.insert(std::string(key)).second;
}

std::string FieldText(engine::Engine& engine, std::string_view key, std::optional<int> n) {
    const std::shared_ptr<FieldTexts> texts = engine.resources().Load<FieldTexts>(FieldTexts::kAssetName);
    if (!texts) return std::string(key);
    if (texts->FirstMissing(key))
        engine.log().Warning(texts->File() + " has no text \"" + std::string(key) + "\"");
    return texts->Get(key, n);
}

}  // namespace haul::game
