/*
 * Keeps the enabled world texts of a scene in a list and works out where a text's box lies in the
 * world. Enabling adds a text to the list; disabling or destroying it takes it out, so no pointer
 * to a destroyed text stays behind. Measuring uses the scaled line height from DrawnSize, so the
 * box follows the player's text size.
 */
#include "platform/engine/components/world_text.h"

#include "platform/engine/engine.h"
#include "platform/engine/objects/enabled_list.h"
#include "platform/engine/objects/transform.h"

namespace haul::engine {

const std::vector<WorldText*>& WorldText::EnabledTexts(const Scene& scene) {
    return EnabledList<WorldText>::In(scene);
}

float WorldText::DrawnSize() const {
    return Size * engine().screen().textScale;
}

void WorldText::OnWake() {
    // Looked up once, on waking: a key replaces the authored Content, and a later SetText stands.
    if (!Key.empty()) Content = engine().strings().Get(Key);
}

std::array<Vec3, 4> WorldText::WorldCorners(const Font& font, const Vec3& viewRight,
                                            const Vec3& viewUp) const {
    const Transform& t = transform();
    const Vec3 scale = t.LossyScale();
    const Vec3 right = (Billboard ? viewRight : t.Right()) * scale.x;
    const Vec3 up = (Billboard ? viewUp : t.Up()) * scale.y;
    const Vec2 box = font.Measure(Content, DrawnSize());
    // The point of the box that sits on the text's object, by the alignment (rows from the top).
    const int column = static_cast<int>(Alignment) % 3, row = static_cast<int>(Alignment) / 3;
    // Rows count from the top but up grows upwards, hence 2 - row. Alignment value 0 gives (0,
    // box.y), the top-left corner; value 4 gives column 1, row 1, the centre.
    const Vec2 anchor(box.x * 0.5f * static_cast<float>(column), box.y * 0.5f * static_cast<float>(2 - row));
    const Vec3 origin = t.Position() - right * anchor.x - up * anchor.y;
    return {origin, origin + right * box.x, origin + right * box.x + up * box.y, origin + up * box.y};
}

void WorldText::OnEnable() {
    EnabledList<WorldText>::Of(scene()).Add(this);
}

void WorldText::OnDisable() {
    EnabledList<WorldText>::Of(scene()).Remove(this);
}

WorldText::~WorldText() {
    EnabledList<WorldText>::Of(scene()).Remove(this);
}

}  // namespace haul::engine
