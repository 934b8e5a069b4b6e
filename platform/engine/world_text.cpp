/*
 * Keeps one process-wide list of the enabled world texts, in the order they were enabled.
 */
#include "platform/engine/world_text.h"

#include <algorithm>

namespace haul::engine {
namespace {
std::vector<WorldText*>& Texts() {
    static std::vector<WorldText*> texts;
    return texts;
}

void Forget(WorldText* text) {
    auto& list = Texts();
    list.erase(std::remove(list.begin(), list.end(), text), list.end());
}
}  // namespace

const std::vector<WorldText*>& WorldText::EnabledTexts() {
    return Texts();
}

void WorldText::OnEnable() {
    Forget(this);
    Texts().push_back(this);
}

void WorldText::OnDisable() {
    Forget(this);
}

// Covers a text destroyed without OnDisable, which would leave a dangling pointer in the list.
WorldText::~WorldText() {
    Forget(this);
}

}  // namespace haul::engine
