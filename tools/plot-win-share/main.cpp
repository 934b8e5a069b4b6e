// plot-win-share OUT.png [FIGURES] [--targets FILE]: draws the levels' difficulty curve: the share of random
// drags that win each level with its 95% range (level.win_share/N), the same on held-out seeds beside it
// (level.win_share_held_out/N) when given, and each level's target with the band of 0.15 around it that the
// level has to fall in (from the targets file). FIGURES are bench/run's JSON lines, or solve-level's results
// ({"levels": [{"figures": [...]}, ...]}); read from standard input when not named.
//
//   bench/run --levels | plot-win-share docs/win-share.png --targets content/levels/targets.json
//   plot-win-share docs/win-share.png content/levels/solutions.json --targets content/levels/targets.json

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tools/picture/canvas.h"

namespace {

using haul::picture::Canvas;
using haul::picture::Rgb;

constexpr int kWidth = 1000, kHeight = 540;
// The margins leave a plot of 900 by 390 pixels: 1000 - 70 - 30 across and 540 - 90 - 60 down. The
// title and the legend are placed by fixed y values that have to fit in the top 90, the level
// numbers and the axis name in the bottom 60.
constexpr int kLeft = 70, kRight = 30, kTop = 90, kBottom = 60;
// The legend text in main spells this number out, so the two have to change together.
constexpr double kTolerance = 0.15;

constexpr Rgb kBackground{255, 255, 255}, kAxis{60, 60, 60}, kGrid{228, 228, 228}, kMeasured{47, 128, 237},
    kHeldOut{242, 153, 74}, kTarget{235, 87, 87}, kBand{253, 226, 226}, kText{40, 40, 40};

// One measured share with the ends of its range; seeds stays empty when the figure names none.
struct Range {
    double value = 0, low = 0, high = 0;
    std::string seeds;  // "1-400"
};

// Either figure may come first in the input, so both are optional while reading. After main has
// erased the levels without a measured share, the drawing code dereferences measured without
// asking.
struct Level {
    std::optional<Range> measured, heldOut;
    std::optional<double> target;
};

// A figure's level number, when its name is `prefix` and a number.
std::optional<int> LevelOf(const std::string& name, const std::string& prefix) {
    // rfind from position 0 matches only at the very start. The slash that ends each prefix keeps
    // the two apart: "level.win_share/" does not match "level.win_share_held_out/3".
    if (name.rfind(prefix, 0) != 0) return std::nullopt;
    const std::string n = name.substr(prefix.size());
    // The rest has to be digits alone, so "level.win_share/7" gives 7, while an empty rest or "7b"
    // gives nothing and does not reach stoi.
    if (n.empty() || n.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    return std::stoi(n);
}

void TakeFigure(const nlohmann::json& figure, std::map<int, Level>& levels) {
    // A line that failed to parse arrives here as a discarded value, which is not an object, so it
    // is dropped by the same test as a figure of another shape.
    if (!figure.is_object() || !figure.contains("figure") || !figure["figure"].is_string() ||
        !figure.contains("value") || !figure["value"].is_number())
        return;
    const std::string name = figure["figure"];
    const double value = figure["value"].get<double>();
    // A figure without low or high gets its own value for them, and its range shrinks to a point.
    const Range range{value, figure.value("low", value), figure.value("high", value),
                      figure.contains("seeds") && figure["seeds"].is_string()
                          ? figure["seeds"].get<std::string>()
                          : std::string()};
    // The subscript creates the level on its first figure; a later figure of the same name
    // replaces the earlier one.
    if (auto n = LevelOf(name, "level.win_share/")) levels[*n].measured = range;
    if (auto n = LevelOf(name, "level.win_share_held_out/")) levels[*n].heldOut = range;
}

bool ReadFigures(std::istream& in, std::map<int, Level>& levels) {
    const std::string text(std::istreambuf_iterator<char>(in), {});
    // The whole text is tried as one document first. Several JSON lines together are not one
    // document, so they come back discarded and go on to the loop by lines; a single line parses,
    // but has no "levels" array and goes the same way.
    const nlohmann::json whole = nlohmann::json::parse(text, nullptr, false);
    if (!whole.is_discarded() && whole.is_object() && whole.contains("levels") &&
        whole["levels"].is_array()) {
        for (const nlohmann::json& level : whole["levels"])
            if (level.is_object() && level.contains("figures") && level["figures"].is_array())
                for (const nlohmann::json& figure : level["figures"])
                    TakeFigure(figure, levels);
        return true;
    }
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        TakeFigure(nlohmann::json::parse(line, nullptr, false), levels);
    return true;
}

bool ReadTargets(const std::string& file, std::map<int, Level>& levels) {
    // A file that cannot be opened gives the parser no input, so the result is discarded and the
    // function returns false, as for broken JSON.
    std::ifstream in(file);
    const nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    if (json.is_discarded() || !json.contains("levels") || !json["levels"].is_array()) return false;
    // Targets are put only on levels already in the map, so this has to run after the figures are
    // read. Creating a level here would leave one without a measured share, which the drawing
    // dereferences.
    for (const nlohmann::json& t : json["levels"])
        if (t.is_object() && t.contains("level") && t["level"].is_number_integer() && t.contains("target") &&
            t["target"].is_number())
            if (levels.count(t["level"].get<int>()))
                levels[t["level"].get<int>()].target = t["target"].get<double>();
    return true;
}

// Rounds to the given decimals: 0.456 with 2 gives "0.46".
std::string Fixed(double v, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const char* usage =
        "usage: plot-win-share OUT.png [FIGURES] [--targets FILE]  (FIGURES: default stdin)\n";
    std::string out, figuresFile, targetsFile;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help") {
            std::cout << usage;
            return 0;
        } else if (args[i] == "--targets" && i + 1 < args.size()) {
            targetsFile = args[++i];
        } else if (out.empty()) {
            out = args[i];
        } else if (figuresFile.empty()) {
            figuresFile = args[i];
        } else {
            std::cerr << usage;
            return 2;
        }
    }
    if (out.empty()) {
        std::cerr << usage;
        return 2;
    }
    std::map<int, Level> levels;
    if (figuresFile.empty()) {
        ReadFigures(std::cin, levels);
    } else {
        std::ifstream file(figuresFile);
        if (!file) {
            std::cerr << "plot-win-share: cannot read " << figuresFile << "\n";
            return 2;
        }
        ReadFigures(file, levels);
    }
    // Levels known only from held-out seeds go, since each level drawn needs a measured share.
    // This comes before the targets are read, so they cannot bring such a level back.
    std::erase_if(levels, [](const auto& entry) { return !entry.second.measured; });
    if (levels.empty()) {
        std::cerr << "plot-win-share: no level.win_share figures in the input\n";
        return 2;
    }
    if (!targetsFile.empty() && !ReadTargets(targetsFile, levels)) {
        std::cerr << "plot-win-share: cannot read the targets in " << targetsFile << "\n";
        return 2;
    }

    Canvas canvas(kWidth, kHeight, kBackground);
    if (!canvas.LoadFont()) {
        std::cerr << "plot-win-share: cannot read the DejaVu Sans font\n";
        return 2;
    }
    const int plotW = kWidth - kLeft - kRight, plotH = kHeight - kTop - kBottom;
    // Pixels count downwards, so the share is turned over: 1 lies at y 90, 0.5 at 285 and 0 at
    // 480. The clamp cuts a target band that reaches past 0 or 1 at the plot's edge.
    auto yOf = [&](double share) {
        return kTop + static_cast<float>((1.0 - std::clamp(share, 0.0, 1.0)) * plotH);
    };
    for (int tenth = 0; tenth <= 10; tenth += 2) {
        const int y = static_cast<int>(yOf(tenth / 10.0));
        canvas.Fill(kLeft, y, kLeft + plotW, y + 1, kGrid);
        canvas.Text(Fixed(tenth / 10.0, 1), kLeft - 30, static_cast<float>(y + 6), 15, kText, true);
    }
    // The map is ordered by level number, so its last key is the highest. The width is shared out
    // by that number and not by the count, so a level missing from the input leaves a gap at its
    // place.
    const int last = levels.rbegin()->first;
    const float slot = static_cast<float>(plotW) / static_cast<float>(last);
    const bool heldOut =
        std::any_of(levels.begin(), levels.end(), [](const auto& e) { return e.second.heldOut.has_value(); });
    // Up to 20 levels a slot is at least 45 pixels wide (900 / 20), with room for a value and a
    // number at each. Beyond that the values are left out and only level 1 and every fifth are
    // numbered.
    const bool every = last <= 20;
    for (const auto& [n, level] : levels) {
        // Levels count from 1, so level n starts n - 1 slots in: with 20 levels, level 3 starts at
        // 70 + 2 * 45 = 160 and has its centre at 182.5.
        const float x0 = kLeft + (static_cast<float>(n) - 1) * slot, centre = x0 + slot / 2;
        if (level.target) {
            // The upper share gives the smaller y, so it is the top edge: a target of 0.5 fills
            // from 0.65 down to 0.35. The band is painted before the marks, which would otherwise
            // be covered.
            canvas.Fill(static_cast<int>(x0 + 1), static_cast<int>(yOf(*level.target + kTolerance)),
                        static_cast<int>(x0 + slot), static_cast<int>(yOf(*level.target - kTolerance)),
                        kBand);
            canvas.Line({x0 + 1, yOf(*level.target)}, {x0 + slot - 1, yOf(*level.target)}, 2, kTarget);
        }
        // With held-out figures in the input the two marks move apart by up to 4 pixels each way,
        // on all levels alike; without them the measured mark stands in the middle.
        const float offset = heldOut ? std::min(4.0f, slot / 5) : 0;
        auto draw = [&](const Range& r, float x, Rgb c) {
            canvas.Line({x, yOf(r.low)}, {x, yOf(r.high)}, 2, c);
            canvas.Disc({x, yOf(r.value)}, std::clamp(slot / 5, 2.5f, 5.0f), c);
        };
        draw(*level.measured, centre - offset, kMeasured);
        if (level.heldOut) draw(*level.heldOut, centre + offset, kHeldOut);
        if (every)
            canvas.Text(Fixed(level.measured->value, 2), centre, yOf(level.measured->high) - 6, 13, kText,
                        true);
        if (every || n == 1 || n % 5 == 0)
            canvas.Text(std::to_string(n), centre, static_cast<float>(yOf(0) + 20), 14, kText, true);
    }
    // The axes are painted after the grid and the bands so that they lie on top of them.
    canvas.Fill(kLeft, kTop, kLeft + 1, static_cast<int>(yOf(0)) + 1, kAxis);
    canvas.Fill(kLeft, static_cast<int>(yOf(0)), kLeft + plotW, static_cast<int>(yOf(0)) + 1, kAxis);
    canvas.Text("Share of random drags that win each level, with its 95% range", kWidth / 2.0f, 32, 21, kText,
                true);
    // The x where the next legend entry starts. Each key moves it on by its text's width plus 30:
    // 16 for the dot and 14 for the gap, so the entries have to be drawn from left to right.
    float legend = kLeft;
    auto key = [&](Rgb c, const std::string& text) {
        canvas.Disc({legend + 6, 60}, 5, c);
        canvas.Text(text, legend + 16, 65, 14, kText, false);
        legend += 30 + canvas.TextWidth(text, 14);
    };
    // The first level in order that names its seeds speaks for the whole chart; when none does,
    // the legend says "random drags".
    auto seeds = [&](bool held) {
        for (const auto& [n, level] : levels) {
            const std::optional<Range>& r = held ? level.heldOut : level.measured;
            if (r && !r->seeds.empty()) return "seeds " + r->seeds;
        }
        return std::string("random drags");
    };
    key(kMeasured, seeds(false));
    if (heldOut) key(kHeldOut, "held-out " + seeds(true));
    if (!targetsFile.empty()) {
        canvas.Fill(static_cast<int>(legend), 55, static_cast<int>(legend) + 14, 66, kBand);
        canvas.Line({legend, 60}, {legend + 14, 60}, 2, kTarget);
        canvas.Text("target, and 0.15 either side", legend + 20, 65, 14, kText, false);
    }
    canvas.Text("level", kWidth / 2.0f, kHeight - 16.0f, 15, kText, true);
    if (!canvas.WritePng(out)) {
        std::cerr << "plot-win-share: cannot write " << out << "\n";
        return 2;
    }
    return 0;
}
