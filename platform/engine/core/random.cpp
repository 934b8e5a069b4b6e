/*
 * Draws from one engine, so a call that takes numbers from it shifts the results of later calls.
 */
#include "platform/engine/core/random.h"

#include <cmath>

namespace haul::engine {

int Random::Range(int minInclusive, int maxExclusive) {
    // Also keeps maxExclusive - 1 from falling below the minimum, which the distribution forbids.
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(_engine);
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    // 24 random bits over a closed interval so that both ends can come out.
    constexpr uint32_t kSteps = (1u << 24);
    // The + 1 lets k reach kSteps, so the fraction can be exactly 1.
    uint32_t k = static_cast<uint32_t>(_engine() % (kSteps + 1));
    return minInclusive +
           (maxInclusive - minInclusive) * (static_cast<float>(k) / static_cast<float>(kSteps));
}

float Random::Value() {
    return Range(0.0f, 1.0f);
}

Vec3 Random::OnUnitSphere() {
    std::normal_distribution<float> n(0.0f, 1.0f);
    for (;;) {
        Vec3 v(n(_engine), n(_engine), n(_engine));
        float len = glm::length(v);
        if (len > 1e-6f) return v / len;
    }
}

Vec3 Random::InsideUnitSphere() {
    // Volume grows with the cube of the radius; without the cube root, points would crowd the
    // centre.
    return OnUnitSphere() * std::cbrt(Value());
}

Vec2 Random::InsideUnitCircle() {
    std::uniform_real_distribution<float> angle(0.0f, 6.28318530718f);
    float a = angle(_engine);
    // Area grows with the square: a draw of 0.25 gives radius 0.5, which encloses a quarter of the
    // circle.
    float r = std::sqrt(Value());
    return Vec2(std::cos(a), std::sin(a)) * r;
}

}  // namespace haul::engine
