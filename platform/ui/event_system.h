#pragma once
// EventSystem: the UI's raycast at the pointer. A raycast tests the screen point against the graphics of
// every enabled root canvas of the active scene that are raycast targets, and lists the hits front to back:
// canvases with a higher SortOrder first, inside a canvas the graphic drawn last first. Graphics under a
// canvas group that does not block raycasts are skipped; a graphic's alpha does not matter.
//
// EventSystem::Current(scene) is the scene's event system; the static Raycast works without one, and buttons
// use it, so a scene's buttons work whether or not it has an EventSystem object.

#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/objects/behaviour.h"

namespace haul::engine {
class Scene;
class SceneObject;
class Engine;
}  // namespace haul::engine

namespace haul::ui {

class Canvas;
class EventSystem;
class Graphic;

struct PointerEventData {
    explicit PointerEventData(EventSystem* system = nullptr) : System(system) {}
    EventSystem* System = nullptr;
    engine::Vec2 Position{0};  // pixels, origin bottom-left
    int PointerId = -1;
};

struct RaycastResult {
    engine::Ref<engine::SceneObject> Object;  // the object of the graphic that was hit
    engine::Ref<Canvas> Raycaster;            // the canvas whose raycast found it
    engine::Ref<Graphic> HitGraphic;
    int SortOrder = 0;  // of the canvas
    int Depth = 0;      // drawing order inside the canvas; higher is in front
    engine::Vec2 ScreenPosition{0};
    // A hit with its object and the raycaster that produced it, both still alive.
    bool IsValid() const { return Object && Raycaster; }
};

class EventSystem : public engine::Behaviour {
    HAUL_COMPONENT(EventSystem, engine::Behaviour);

public:
    // The scene's first enabled event system, in the order they were enabled; none without one.
    static EventSystem* Current(const engine::Scene& scene);

    // Clears `results`, then lists the hits at the event's position front to back.
    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;
    // Whether the pointer's current position is over any raycast target.
    bool IsPointerOverGameObject() const;

    // The raycast itself, on the given scene's canvases.
    static void Raycast(const engine::Scene& scene, engine::Vec2 screen, std::vector<RaycastResult>& results);
    // The hits at the pointer's position this frame, cast once per frame and position and shared by every
    // control that asks.
    static const std::vector<RaycastResult>& PointerHits(engine::Engine& engine);

    void OnEnable() override;
    void OnDisable() override;
    ~EventSystem() override;
};

}  // namespace haul::ui
