#pragma once
// Random numbers and vectors for tests that draw scenes, in a fixed order of draws so that every compiler
// builds the same scene from a seed.

#include <glm/glm.hpp>

#include <random>

namespace haul::test {

inline float Uniform(std::mt19937& rng, float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(rng);
}
// Drawn in a fixed order (argument evaluation order is unspecified), so every compiler sees the same scene.
inline glm::vec3 UniformVec(std::mt19937& rng, float lo, float hi) {
    glm::vec3 v;
    for (int i = 0; i < 3; ++i)
        v[i] = Uniform(rng, lo, hi);
    return v;
}
inline glm::vec3 UnitVec(std::mt19937& rng) {
    for (;;) {
        glm::vec3 v = UniformVec(rng, -1, 1);
        float len = glm::length(v);
        if (len > 0.1f && len <= 1) return v / len;
    }
}

}  // namespace haul::test
