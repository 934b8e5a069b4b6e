/*
 * Measures a smoothed frame time and draws it as a label. The first frame reads the publishing
 * settings and enables or disables the display; later frames update the running average, which the
 * GUI pass formats and draws.
 */
#include "game/config/publishing_config.h"

#include <cmath>
#include <cstdio>

#include "platform/engine/core/log.h"
#include "platform/engine/engine.h"

namespace haul::game {

std::shared_ptr<VantorPublishingConfig> VantorPublishingConfig::Get(engine::Resources& resources) {
    return resources.Load<VantorPublishingConfig>(kResourceName);
}

void FPSDisplay::OnFirstFrame() {
    auto config = VantorPublishingConfig::Get(engine().resources());
    if (!config) {
        engine().log().Warning(std::string("no ") + VantorPublishingConfig::kResourceName +
                               " resource: the frame-rate display stays hidden");
    }
    SetEnabled(config && config->ShowFPS);
}

void FPSDisplay::OnFrame() {
    // Moves a tenth of the way to the newest unscaled frame time. Starting from 0, steady 0.02 s
    // frames give 0.002, then 0.0038, so early readings are too low.
    deltaTime += (time().unscaledDeltaTime - deltaTime) * 0.1f;
}

namespace {
// Rounds half away from zero, as the label's number formats do.
double RoundHalfAway(double v, int decimals) {
    // With one decimal, 2.25 becomes 22.5, rounds to 23 and returns 2.3.
    double scale = std::pow(10.0, decimals);
    return std::round(v * scale) / scale;
}
}  // namespace

std::string FPSDisplay::FormatLabel(const engine::Strings& strings, float smoothedDeltaTime) {
    char ms[32], fps[32];
    std::snprintf(ms, sizeof ms, "%.1f", RoundHalfAway(smoothedDeltaTime * 1000.0, 1));
    // A time of 0, as before any frame is averaged, prints as "inf" instead of dividing by zero.
    std::snprintf(fps, sizeof fps, "%.0f",
                  smoothedDeltaTime > 0 ? RoundHalfAway(1.0 / smoothedDeltaTime, 0) : INFINITY);
    return strings.Format(kLabelKey, {{"ms", ms}, {"fps", fps}});
}

void FPSDisplay::OnImmediateGui() {
    const int width = engine().screen().width;
    const int height = engine().screen().height;
    // Integer arithmetic: a height of 1080 gives 21, and one below 50 gives 0.
    const int h = height * 2 / 100;
    engine::GuiLabel label;
    label.rect = engine::GuiRect{0, 0, static_cast<float>(width), static_cast<float>(h)};
    label.text = FormatLabel(engine().strings(), deltaTime);
    label.fontSize = h;
    label.alignment = engine::TextAnchor::UpperLeft;
    label.color = engine::Color(0.0f, 0.0f, 0.5f, 1.0f);
    engine().gui().Label(label);
}

}  // namespace haul::game
