#pragma once
// The engine's shared random generator. Seedable, so a headless run is repeatable given its seed.

#include <cstdint>
#include <random>

#include "platform/engine/core/math.h"

namespace haul::engine {

class Random {
public:
    explicit Random(uint64_t seed = 0x6a09e667f3bcc908ull) : _engine(seed) {}
    void Seed(uint64_t seed) { _engine.seed(seed); }

    // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Uniform float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);
    float Value();  // [0, 1]
    Vec3 OnUnitSphere();
    Vec3 InsideUnitSphere();
    Vec2 InsideUnitCircle();
    uint64_t Next() { return _engine(); }

private:
    std::mt19937_64 _engine;
};

}  // namespace haul::engine
