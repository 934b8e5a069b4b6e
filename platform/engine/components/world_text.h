#pragma once
// A text placed in the world (gate labels such as "x3"): drawn centred on its object, either turned towards
// the camera (billboard) or facing along the object's own -Z axis so that it reads like a sign on the object.
// Content may name the text by its key in the strings file ("Key"), looked up when the text wakes.

#include <array>
#include <string>
#include <vector>

#include "platform/engine/components/font.h"  // the content names of TextAnchor
#include "platform/engine/components/gui.h"
#include "platform/engine/core/math.h"
#include "platform/engine/objects/behaviour.h"

namespace haul::engine {

class WorldText : public Behaviour {
    HAUL_COMPONENT(WorldText, Behaviour);

public:
    std::string Content;
    std::string Key;    // the text's key in the engine's strings; empty: Content as it is
    float Size = 1.0f;  // height of one line of text, world units (before the object's scale)
    Color TextColor{1, 1, 1, 1};
    bool Bold = true;
    bool Billboard = true;
    TextAnchor Alignment = TextAnchor::MiddleCenter;
    // A soft dark edge keeps light text readable over light ground; width is a fraction of the line height.
    Color OutlineColor{0, 0, 0, 0.45f};
    float OutlineWidth = 0.06f;

    template <class B>
    static void Reflect(B& type) {
        type.Field("Text", &WorldText::Content)
            .Field("Key", &WorldText::Key)
            .Field("Size", &WorldText::Size)
            .Field("Color", &WorldText::TextColor)
            .Field("Bold", &WorldText::Bold)
            .Field("Billboard", &WorldText::Billboard)
            .Field("Alignment", &WorldText::Alignment)
            .Field("OutlineColor", &WorldText::OutlineColor)
            .Field("OutlineWidth", &WorldText::OutlineWidth);
    }

    const std::string& GetText() const { return Content; }
    void SetText(std::string text) { Content = std::move(text); }

    // Size times the engine's text scale (the player's text size): the height the renderer draws a line at.
    float DrawnSize() const;
    void OnWake() override;
    // The text's box in the world as the renderer lays it out with `font`: its corners, bottom-left,
    // bottom-right, top-right, top-left. A billboard's box lies along the viewer's `viewRight` and `viewUp`.
    std::array<Vec3, 4> WorldCorners(const Font& font, const Vec3& viewRight, const Vec3& viewUp) const;

    void OnEnable() override;
    void OnDisable() override;
    ~WorldText() override;

    // The scene's enabled world texts, for the renderer.
    static const std::vector<WorldText*>& EnabledTexts(const Scene& scene);
};

}  // namespace haul::engine
