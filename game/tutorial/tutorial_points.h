#pragma once
// The path of a level's drag tutorial: scene objects laid out in the level, in the order the hand visits
// them.

#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/objects/component.h"
#include "platform/engine/objects/transform.h"

namespace haul::game {

class TutorialPoints : public engine::Component {
    HAUL_COMPONENT(TutorialPoints, engine::Component);

public:
    // The points' screen positions (x, y in pixels, z the depth) seen by the scene's main camera now, in list
    // order; points whose object is gone are left out, and without a main camera the list is empty.
    std::vector<engine::Vec3> UiPoints() const;

    template <class B>
    static void Reflect(B& type) {
        type.Field("_points", &TutorialPoints::_points);
    }

private:
    std::vector<engine::Ref<engine::Transform>> _points;
};

}  // namespace haul::game
