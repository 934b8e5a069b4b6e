/*
 * Gives each tween test an empty scene, objects to animate, the engine's own runner and callbacks
 * that write names into _calls, so a test can compare the order in which tweens ended. Near and
 * SameRotation return assertion results that carry the actual difference into the failure message.
 */
#pragma once
// An engine with an empty scene and helpers for tween tests: objects placed in code, a log of callbacks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/objects/scene.h"
#include "platform/engine/objects/transform.h"
#include "platform/tween/tween.h"
#include "tests/support/engine_fixture.h"

namespace haul::test {

// Tests count time in these frames: a tween of 0.5 s takes 30 of them.
inline constexpr float kFrame = 1.0f / 60.0f;

class TweenTest : public EngineTest {
protected:
    void SetUp() override { EmptyScene(); }

    engine::Transform& Object(const std::string& name, const engine::Vec3& position = engine::Vec3(0),
                              engine::Transform* parent = nullptr) {
        engine::Transform& t = ActiveScene().CreateObject(name, parent)->transform();
        t.SetPosition(position);
        return t;
    }

    tween::TweenRunner& Runner() { return tween::TweenRunner::For(Eng()); }

    // A completion callback that notes `name` in _calls (the capture fits the inline callback storage).
    engine::Action Note(const char* name) {
        // The callback keeps the name pointer and copies no text until it runs, so the name must
        // live that long; string literals do.
        std::vector<std::string>* calls = &_calls;
        return engine::Action::Free([calls, name] { calls->push_back(name); });
    }

    std::vector<std::string> _calls;
};

inline ::testing::AssertionResult Near(const engine::Vec3& actual, const engine::Vec3& expected,
                                       float tolerance) {
    // The limit itself passes. A NaN in either vector fails, since the comparison is then false.
    if (glm::length(actual - expected) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not within " << tolerance
           << " of (" << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

inline ::testing::AssertionResult SameRotation(const engine::Quat& actual, const engine::Quat& expected,
                                               float degrees = 0.05f) {
    float angle = engine::AngleBetween(actual, expected);
    if (angle <= degrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ by " << angle << " degrees";
}

}  // namespace haul::test
