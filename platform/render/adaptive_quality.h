#pragma once
// How many pixels a browser's frame costs: the canvas's pixel density (drawn pixels per CSS pixel) and its
// multisampling. On a phone the frame time goes to rasterising pixels, not to the game, so both start from
// the screen (at most 1.5 pixels per CSS pixel; no multisampling on screens of more than 2 device pixels per
// CSS pixel, whose pixels are too small to show the jaggies) and step down while frames come too slowly:
// multisampling first, then the density by quarters, never below one pixel per CSS pixel (where the labels'
// edges stay sharp). Either may be fixed instead (a page option), and is then left as it is.
//
// Frames are judged by their real length (one animation frame to the next), in windows: a window whose
// median frame is longer than the budget allows, twice in a row, is a step down. Frames of a paused game,
// or ones too long to be drawing (a tab in the background, a scene loading), are not counted.

#include <optional>

namespace haul::render {

struct QualityLevel {
    double pixelRatio = 1;
    int samples = 0;
    bool operator==(const QualityLevel&) const = default;
};

class AdaptiveQuality {
public:
    static constexpr double kStartRatio = 1.5;
    static constexpr double kFloorRatio = 1.0;
    static constexpr double kRatioStep = 0.25;
    static constexpr int kStartSamples = 4;
    static constexpr int kWindow = 20;              // frames a judgement looks at
    static constexpr double kSlowFactor = 1.25;     // a frame this many budgets long is too slow
    static constexpr double kIgnoredSeconds = 1.0;  // longer: not a drawing frame

    // `devicePixelRatio`: the screen's device pixels per CSS pixel.
    AdaptiveQuality(double devicePixelRatio, std::optional<double> fixedRatio,
                    std::optional<int> fixedSamples);

    const QualityLevel& Current() const { return _level; }
    // One frame of `seconds` against the budget of `budgetSeconds` (1 / the target frame rate). True when
    // the level changed with it.
    bool AddFrame(double seconds, double budgetSeconds);
    // The lowest density this screen is drawn at.
    double FloorRatio() const { return _floor; }

private:
    bool StepDown();

    QualityLevel _level;
    bool _fixedRatio, _fixedSamples;
    double _floor;
    double _frames[kWindow] = {};
    int _count = 0;
    int _slowWindows = 0;
};

}  // namespace haul::render
