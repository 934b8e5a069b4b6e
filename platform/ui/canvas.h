#pragma once
// Canvas: the root of a screen-space UI drawn over the 3D scene. The canvas scales its units to the screen
// from a reference resolution (720 x 1280 unless authored), matching the screen's width, its height or a
// blend of both (MatchWidthOrHeight 0 = width, 1 = height, on a logarithmic scale), so a layout made for the
// reference screen keeps its proportions on other screens. Canvases draw in increasing SortOrder, so a higher
// order is in front and is hit first by the event system's raycast.

#include <functional>
#include <vector>

#include "platform/engine/components/camera.h"
#include "platform/engine/components/overlay.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/objects/behaviour.h"

namespace haul::ui {

class Graphic;
class RectTransform;

class Canvas : public engine::Behaviour, public engine::IOverlaySource {
    HAUL_COMPONENT(Canvas, engine::Behaviour);

public:
    int SortOrder = 0;
    engine::Vec2 ReferenceResolution{720, 1280};
    float MatchWidthOrHeight = 0.5f;
    // The camera the canvas is meant for. Screen-space canvases draw over every camera's image either way;
    // the field is there for code that hands a canvas its camera.
    engine::Ref<engine::Camera> WorldCamera;

    template <class B>
    static void Reflect(B& type) {
        type.Field("SortOrder", &Canvas::SortOrder)
            .Field("ReferenceResolution", &Canvas::ReferenceResolution)
            .Field("MatchWidthOrHeight", &Canvas::MatchWidthOrHeight)
            .Field("WorldCamera", &Canvas::WorldCamera);
    }

    void SetWorldCamera(engine::Camera* camera) { WorldCamera = camera; }
    engine::Camera* GetWorldCamera() const { return WorldCamera.Get(); }

    // Screen pixels per canvas unit for the current screen.
    float ScaleFactor() const;
    static float ScaleFactorFor(engine::Vec2 screen, engine::Vec2 reference, float match);
    // The canvas's size in its own units (the screen divided by the scale factor).
    engine::Vec2 Size() const;
    // A canvas below another canvas is laid out and drawn by the outer one.
    bool IsRootCanvas() const;
    Canvas* RootCanvas();

    // Places the canvas on the screen (its Transform) and lays out every element below it.
    void UpdateLayout();
    // Places only the canvas's own Transform.
    void ApplyRootPlacement();

    // Visits the graphics below the canvas that are drawn, back to front, with the alpha of their canvas
    // groups and whether a canvas group above them lets raycasts through. Lays out first.
    void ForEachGraphic(
        const std::function<void(Graphic& graphic, float groupAlpha, bool blocksRaycasts)>& visit);

    // The scene's enabled root canvases, in drawing order (back to front).
    static std::vector<Canvas*> ActiveCanvases(const engine::Scene& scene);

    // Grows whenever one of the scene's canvases is enabled or disabled, so caches of raycasts know to cast
    // again.
    static uint64_t Generation(const engine::Scene& scene);

    // IOverlaySource
    int OverlayOrder() const override { return SortOrder; }
    void BuildOverlay(std::vector<engine::OverlayItem>& out) override;

    void OnEnable() override;
    void OnDisable() override;
    ~Canvas() override;
};

}  // namespace haul::ui
