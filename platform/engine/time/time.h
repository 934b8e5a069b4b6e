#pragma once
// Frame clock. The engine samples it once per frame; game time follows the time scale, unscaled time does not.

#include <cstdint>

namespace haul::engine {

enum class ShadowQuality { Disable = 0, HardOnly = 1, All = 2 };

struct Time {
    float deltaTime = 0;          // scaled time since the last frame (the fixed step while physics steps run)
    float unscaledDeltaTime = 0;  // real time since the last frame
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    float maximumDeltaTime = 1.0f / 3.0f;  // longer frames are clamped so the fixed steps cannot spiral
    double time = 0;                       // game time at the start of this frame
    double unscaledTime = 0;
    double fixedTime = 0;
    uint64_t frameCount = 0;   // 1 during the first frame
    int targetFrameRate = -1;  // -1: as fast as the display allows
    ShadowQuality shadowQuality = ShadowQuality::All;
    bool inFixedStep = false;
    int fixedStepCount = 0;    // fixed steps this frame runs, known before its first
    int fixedStepIndex = 0;    // during a fixed step: which of them, from 0
    float fixedStepShare = 1;  // during a fixed step: how far through the frame's time it ends, 0 to 1
};

}  // namespace haul::engine
