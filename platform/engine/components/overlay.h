#pragma once
// The screen overlay: 2D elements drawn over the 3D scene and under the immediate-mode GUI. UI canvases are
// overlay sources; each frame the renderer asks every enabled source of the active scene, lowest order first,
// for its elements and draws them in the order given. Keeping this list in the engine's scene lets the UI and
// the renderer meet without knowing each other.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/components/gui.h"
#include "platform/engine/core/math.h"
#include "platform/engine/resources/asset.h"

namespace haul::engine {

class Scene;

// A rectangle (rounded, plain or textured) or a text box. The element's local rectangle, [0, size.x] x
// [0, size.y] in its own units, lands on the screen at origin + x * unitX + y * unitY (pixels, origin at the
// bottom-left), which carries any scale and rotation of the element.
struct OverlayItem {
    enum class Kind : uint8_t { Rect, Text };
    Kind kind = Kind::Rect;
    Vec2 origin{0};
    Vec2 unitX{1, 0};
    Vec2 unitY{0, 1};
    Vec2 size{0};
    Color color{1, 1, 1, 1};
    // Rect: the image drawn over the rectangle (its bottom-left at the rectangle's), or none for a plain
    // colour.
    std::shared_ptr<Texture> texture;
    float cornerRadius = 0;  // local units
    float softness = 0;      // local units over which the edge fades out (shadows); 0 for a crisp edge
    // Text.
    std::string text;
    float fontSize = 14;  // local units
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;
    bool wrap = false;
};

class IOverlaySource {
public:
    virtual ~IOverlaySource() = default;
    // Sources draw in increasing order; equal orders keep the order in which they were enabled.
    virtual int OverlayOrder() const = 0;
    // Appends this frame's elements, back to front.
    virtual void BuildOverlay(std::vector<OverlayItem>& out) = 0;
};

// A scene's sources. A source adds itself while it is enabled and removes itself when it is disabled or
// destroyed.
class Overlay {
public:
    static void AddSource(Scene& scene, IOverlaySource* source);
    static void RemoveSource(Scene& scene, IOverlaySource* source);
    // The sources of `scene`, in drawing order.
    static std::vector<IOverlaySource*> SourcesOf(const Scene& scene);
    // Every element of the sources of `scene`, back to front.
    static void Build(const Scene& scene, std::vector<OverlayItem>& out);
};

}  // namespace haul::engine
