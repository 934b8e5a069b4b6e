#pragma once
// Easing curves: map a tween's linear progress t in [0, 1] to the fraction of the way it has moved. Every
// curve gives exactly 0 at t = 0 and exactly 1 at t = 1; the Back and Elastic curves leave [0, 1] in between.

#include <cstdint>
#include <string_view>

#include "platform/engine/components/content_enums.h"

namespace haul::tween {

enum class Ease : uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

// The curve a new tween gets unless it is told otherwise (the runner's default can be changed).
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The curve at t in (0, 1); Evaluate handles the ends.
float EvaluateCurve(Ease ease, float t);

// t is clamped to [0, 1]. The default curve and the linear one are computed inline: every running tween asks
// for its curve once a frame.
inline float Evaluate(Ease ease, float t) {
    // The endpoints are exact for every curve, so a finished tween lands on its end value.
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    if (ease == Ease::OutQuad) return 1 - (1 - t) * (1 - t);
    if (ease == Ease::Linear) return t;
    return EvaluateCurve(ease, t);
}

std::string_view EaseName(Ease ease);

}  // namespace haul::tween

HAUL_ENUM_NAMES(haul::tween::Ease, "Linear", "InSine", "OutSine", "InOutSine", "InQuad", "OutQuad",
                "InOutQuad", "InCubic", "OutCubic", "InOutCubic", "InQuart", "OutQuart", "InOutQuart",
                "InQuint", "OutQuint", "InOutQuint", "InExpo", "OutExpo", "InOutExpo", "InCirc", "OutCirc",
                "InOutCirc", "InBack", "OutBack", "InOutBack", "InElastic", "OutElastic", "InOutElastic",
                "InBounce", "OutBounce", "InOutBounce");
