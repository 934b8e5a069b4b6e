// Gates that give followers and gates that take them away must be told apart by every player: the test draws
// gates of both kinds offscreen as a level shows them, sees the picture through the three kinds of colour
// blindness (each a matrix on linear RGB), and measures the two panels' colours apart in CIEDE2000 and the
// light and dark bands across a taking panel.

#include <gtest/gtest.h>
#include <stb_image.h>

#include <array>
#include <cmath>
#include <memory>
#include <sstream>

#include "app/run_hooks.h"
#include "platform/engine/components/camera.h"
#include "platform/engine/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/objects/scene.h"
#include "platform/engine/objects/scene_object.h"
#include "tests/app/quiet_run.h"
#include "tests/support/temp_dir.h"

namespace haul::test {
namespace {

using Rgb = std::array<double, 3>;
using Matrix = std::array<Rgb, 3>;

// Full dichromacy (severity 1) on linear RGB.
const struct {
    const char* name;
    Matrix matrix;
} kVisions[] = {
    {"protanopia",
     {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia",
     {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia",
     {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
};

double Linear(double srgb) {
    return srgb <= 0.04045 ? srgb / 12.92 : std::pow((srgb + 0.055) / 1.055, 2.4);
}

// CIE L*a*b* (D65) of an sRGB colour (0..255) as the matrix lets it be seen.
Rgb SeenLab(const Rgb& srgb, const Matrix& vision) {
    Rgb lin;
    for (int i = 0; i < 3; ++i)
        lin[i] = Linear(srgb[i] / 255.0);
    Rgb seen;
    for (int i = 0; i < 3; ++i)
        seen[i] = std::clamp(vision[i][0] * lin[0] + vision[i][1] * lin[1] + vision[i][2] * lin[2], 0.0, 1.0);
    const double x = (0.4124 * seen[0] + 0.3576 * seen[1] + 0.1805 * seen[2]) / 0.95047;
    const double y = 0.2126 * seen[0] + 0.7152 * seen[1] + 0.0722 * seen[2];
    const double z = (0.0193 * seen[0] + 0.1192 * seen[1] + 0.9505 * seen[2]) / 1.08883;
    auto f = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16) / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double Degrees(double radians) {
    return radians * 180.0 / M_PI;
}
double Radians(double degrees) {
    return degrees * M_PI / 180.0;
}

// The CIEDE2000 colour difference.
double DeltaE00(const Rgb& lab1, const Rgb& lab2) {
    const double c1 = std::hypot(lab1[1], lab1[2]), c2 = std::hypot(lab2[1], lab2[2]);
    const double cMean7 = std::pow((c1 + c2) / 2, 7);
    const double g = 0.5 * (1 - std::sqrt(cMean7 / (cMean7 + std::pow(25.0, 7))));
    const double a1 = (1 + g) * lab1[1], a2 = (1 + g) * lab2[1];
    const double c1p = std::hypot(a1, lab1[2]), c2p = std::hypot(a2, lab2[2]);
    auto hue = [](double b, double a) {
        const double h = Degrees(std::atan2(b, a));
        return h < 0 ? h + 360 : h;
    };
    const double h1 = hue(lab1[2], a1), h2 = hue(lab2[2], a2);
    double dh = 0;
    if (c1p * c2p != 0) {
        dh = h2 - h1;
        if (dh > 180) dh -= 360;
        if (dh < -180) dh += 360;
    }
    const double dL = lab2[0] - lab1[0], dC = c2p - c1p;
    const double dH = 2 * std::sqrt(c1p * c2p) * std::sin(Radians(dh / 2));
    const double lMean = (lab1[0] + lab2[0]) / 2, cMeanP = (c1p + c2p) / 2;
    double hMean = h1 + h2;
    if (c1p * c2p != 0) {
        if (std::fabs(h1 - h2) <= 180)
            hMean = (h1 + h2) / 2;
        else
            hMean = h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
    }
    const double t = 1 - 0.17 * std::cos(Radians(hMean - 30)) + 0.24 * std::cos(Radians(2 * hMean)) +
                     0.32 * std::cos(Radians(3 * hMean + 6)) - 0.20 * std::cos(Radians(4 * hMean - 63));
    const double dTheta = 30 * std::exp(-std::pow((hMean - 275) / 25, 2));
    const double cMeanP7 = std::pow(cMeanP, 7);
    const double rc = 2 * std::sqrt(cMeanP7 / (cMeanP7 + std::pow(25.0, 7)));
    const double sl = 1 + 0.015 * std::pow(lMean - 50, 2) / std::sqrt(20 + std::pow(lMean - 50, 2));
    const double sc = 1 + 0.045 * cMeanP, sh = 1 + 0.015 * cMeanP * t;
    const double rt = -std::sin(Radians(2 * dTheta)) * rc;
    return std::sqrt(std::pow(dL / sl, 2) + std::pow(dC / sc, 2) + std::pow(dH / sh, 2) +
                     rt * (dC / sc) * (dH / sh));
}

TEST(DeltaE00Test, MatchesThePublishedPairs) {
    EXPECT_NEAR(DeltaE00({50, 2.6772, -79.7751}, {50, 0, -82.7485}), 2.0425, 1e-4);
    EXPECT_NEAR(DeltaE00({50, 2.5, 0}, {73, 25, -18}), 27.1492, 1e-4);
    EXPECT_NEAR(DeltaE00({2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}), 0.9082, 1e-4);
}

class GateCueTest : public ::testing::Test {
protected:
    static constexpr const char* kFixture = HAUL_TEST_FIXTURES_DIR "/gate-look.json";

    void SetUp() override {
        std::ostringstream out, err;
        const auto shot = dir / "gates.png";
        ASSERT_EQ(QuietRun({"--headless", "--scene-file", kFixture, "--screenshot", shot.string(),
                            "--at-frame", "5", "--frames", "6", "--window-size", "720x1280", "--data-dir",
                            (dir / "data").string()},
                           out, err),
                  0)
            << err.str();
        int channels = 0;
        unsigned char* data = stbi_load(shot.c_str(), &_width, &_height, &channels, 3);
        ASSERT_NE(data, nullptr);
        _rgb.assign(data, data + size_t(_width) * _height * 3);
        stbi_image_free(data);
        // The same scene in an engine of the test's own, for where its panels are on the screen.
        engine::EngineOptions options;
        options.logToStderr = false;
        options.headless = true;
        options.contentDir = HAUL_TEST_CONTENT_DIR;
        options.dataDir = dir / "engine-data";
        _engine = std::make_unique<engine::Engine>(options);
        app::RegisterAllTypes(*_engine);
        _engine->LoadBuildSettings();
        _engine->LoadSceneFile(kFixture);
        for (int i = 0; i < 5; ++i)
            _engine->Frame();
        ASSERT_NE(_engine->ActiveScene(), nullptr);
    }

    // The picture's colour where the point (u, v) of the gate's panel is drawn (0..1 across, bottom to top).
    Rgb At(const char* gate, double u, double v) {
        const engine::SceneObject* panel =
            _engine->ActiveScene()->FindObject(std::string("Gates/") + gate + "/Panel");
        const engine::Camera* camera = engine::Camera::Main(*_engine->ActiveScene());
        if (!panel || !camera) {
            ADD_FAILURE() << "no panel " << gate;
            return {0, 0, 0};
        }
        const engine::Vec3 world = panel->transform().TransformPoint(
            engine::Vec3(static_cast<float>(u) - 0.5f, static_cast<float>(v) - 0.5f, 0));
        const engine::Vec3 screen = camera->WorldToScreenPoint(world);
        const int x = std::clamp(static_cast<int>(screen.x), 0, _width - 1);
        const int y = std::clamp(_height - 1 - static_cast<int>(screen.y), 0, _height - 1);  // rows run down
        const unsigned char* p = &_rgb[(size_t(y) * _width + x) * 3];
        return {double(p[0]), double(p[1]), double(p[2])};
    }

    // The panel's mean colour over its lower strip, below the number.
    Rgb Mean(const char* gate) {
        Rgb sum{0, 0, 0};
        int n = 0;
        for (double v = 0.06; v <= 0.24; v += 0.02)
            for (double u = 0.06; u <= 0.94; u += 0.01, ++n) {
                const Rgb c = At(gate, u, v);
                for (int i = 0; i < 3; ++i)
                    sum[i] += c[i];
            }
        for (double& s : sum)
            s /= n;
        return sum;
    }

    // Changes between light and dark along a line across the panel's lower strip, as the matrix sees it:
    // light and dark lie more than 2.5 L* above and below the middle of the line's lightness.
    int Transitions(const char* gate, const Matrix& vision) {
        std::vector<double> lightness;
        for (double u = 0.04; u <= 0.96; u += 0.0025)
            lightness.push_back(SeenLab(At(gate, u, 0.15), vision)[0]);
        const auto [lo, hi] = std::minmax_element(lightness.begin(), lightness.end());
        const double middle = (*lo + *hi) / 2;
        int changes = 0, state = -1;
        for (double l : lightness) {
            const int now = l > middle + 2.5 ? 1 : l < middle - 2.5 ? 0 : state;
            if (state >= 0 && now != state) ++changes;
            state = now;
        }
        return changes;
    }

    TempDir dir;
    std::unique_ptr<engine::Engine> _engine;
    int _width = 0, _height = 0;
    std::vector<unsigned char> _rgb;
};

TEST_F(GateCueTest, GivingAndTakingGatesDifferInColourAndPatternToEveryEye) {
    const struct {
        const char* give;
        const char* take;
    } pairs[] = {{"Give", "Take"}, {"Give Narrow", "Take Narrow"}};
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.take);
        const Rgb give = Mean(pair.give), take = Mean(pair.take);
        for (const auto& vision : kVisions) {
            SCOPED_TRACE(vision.name);
            EXPECT_GE(DeltaE00(SeenLab(give, vision.matrix), SeenLab(take, vision.matrix)), 15.0);
            EXPECT_GE(Transitions(pair.take, vision.matrix), 4) << "the taking panel is striped";
            // (The ground behind a plain panel may show a shadow through it, never stripes.)
            EXPECT_LT(Transitions(pair.give, vision.matrix), 4) << "the giving panel is plain";
        }
    }
}

}  // namespace
}  // namespace haul::test
