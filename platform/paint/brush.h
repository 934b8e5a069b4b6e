#pragma once
// Brush: how a splat is painted. An atlas of splat shapes (white with alpha, `Columns` x `Rows` cells), the
// splat's size and the paint channel (0..3: the red, green, blue or alpha channel of a surface's paint
// texture).
//
// Components carry a brush as an authored field, written as an object:
//   "Brush": {"SplatTexture": "asset:splats", "Columns": 4, "Rows": 4, "SplatScale": 4, "PaintChannel": 1}
// Missing keys keep their defaults; unknown keys are content errors.

#include <memory>
#include <vector>

#include "platform/engine/components/registry_fwd.h"
#include "platform/engine/resources/asset.h"

namespace haul::paint {

struct Brush {
    std::shared_ptr<engine::Texture> SplatTexture;  // none: a round splat
    int Columns = 1;
    int Rows = 1;
    float SplatScale = 1;  // world units across one stamped cell
    int PaintChannel = 0;

    template <class B>
    static void Reflect(B& type) {
        type.Field("SplatTexture", &Brush::SplatTexture)
            .Field("Columns", &Brush::Columns)
            .Field("Rows", &Brush::Rows)
            .Field("SplatScale", &Brush::SplatScale)
            .Field("PaintChannel", &Brush::PaintChannel);
    }

    int CellCount() const { return Columns * Rows; }
};

// What is wrong with the brush (a text for messages), or nullptr when it can paint.
const char* BrushProblem(const Brush& brush);

// The brush's fields, for reading it from content.
const std::vector<engine::FieldInfo<Brush>>& BrushFields();

}  // namespace haul::paint

template <>
struct haul::engine::FieldTraits<haul::paint::Brush> {
    static haul::paint::Brush Parse(const nlohmann::json& v, const LoadContext& ctx);
};
