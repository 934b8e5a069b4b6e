/*
 * Reads a paint brush from JSON and checks it. Parse looks each key up in the field table that
 * Brush::Reflect fills, lets the matching entry write its value into the brush, and passes the
 * result to BrushProblem, which returns null when it has no objection.
 */
#include "platform/paint/brush.h"
#include "platform/engine/components/field_traits.h"

#include <algorithm>
#include <cmath>

namespace haul::paint {

const std::vector<engine::FieldInfo<Brush>>& BrushFields() {
    static const std::vector<engine::FieldInfo<Brush>> fields = [] {
        std::vector<engine::FieldInfo<Brush>> out;
        engine::TypeBuilder<Brush, Brush> builder(out, nullptr);
        Brush::Reflect(builder);
        return out;
    }();
    return fields;
}

const char* BrushProblem(const Brush& brush) {
    if (brush.Columns < 1 || brush.Rows < 1) return "the atlas needs at least 1 column and 1 row";
    if (brush.Columns > 1024 || brush.Rows > 1024) return "the atlas has more than 1024 columns or rows";
    // Written as a negated comparison so that NaN, for which > is false, is refused too.
    if (!(brush.SplatScale > 0) || !std::isfinite(brush.SplatScale)) return "the splat scale must be above 0";
    if (brush.PaintChannel < 0 || brush.PaintChannel > 3) return "the paint channel must be 0, 1, 2 or 3";
    // The texture is optional; with one, 8 columns need a width of at least 8, so that no atlas
    // cell is narrower than a pixel.
    if (brush.SplatTexture &&
        (brush.SplatTexture->Width() < brush.Columns || brush.SplatTexture->Height() < brush.Rows))
        return "the splat texture is smaller than its atlas layout";
    return nullptr;
}

}  // namespace haul::paint

haul::paint::Brush haul::engine::FieldTraits<haul::paint::Brush>::Parse(const nlohmann::json& v,
                                                                        const LoadContext& ctx) {
    if (!v.is_object())
        ctx.Fail("expected a brush object {\"SplatTexture\": ..., \"Columns\": ...}, got " + JsonKind(v));
    haul::paint::Brush brush;
    const auto& fields = haul::paint::BrushFields();
    for (auto it = v.begin(); it != v.end(); ++it) {
        const auto found =
            std::find_if(fields.begin(), fields.end(),
                         [&](const FieldInfo<haul::paint::Brush>& f) { return f.name == it.key(); });
        LoadContext inner = ctx;
        // Errors carry the nested path: key Columns inside field Brush is reported as
        // "Brush.Columns".
        inner.field = ctx.field.empty() ? it.key() : ctx.field + "." + it.key();
        if (found == fields.end()) inner.Fail("unknown brush field \"" + it.key() + "\"");
        found->apply(*found, brush, it.value(), inner);
    }
    // Checked after the loop, since the texture test needs Columns, Rows and SplatTexture
    // together, whatever their order in the JSON.
    if (const char* problem = haul::paint::BrushProblem(brush)) ctx.Fail(std::string("brush: ") + problem);
    return brush;
}
