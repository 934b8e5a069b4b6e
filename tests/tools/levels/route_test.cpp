// Routes, their perturbations, the scripts written from played drags, and the shares' ranges.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/engine/input/scripted_input.h"
#include "tools/levels/outcome_class.h"
#include "tools/levels/route.h"
#include "tools/levels/route_files.h"
#include "tools/levels/solver.h"

namespace haul::test {
namespace {

using levels::Route;

// Coordinates come back rounded to two decimals: -6.123 returns as -6.12 and 4.004 as 4. A route
// that went through JSON therefore need not equal the one it came from.
TEST(RouteTest, ReadsWhatItWritesAndNamesWhatIsWrong) {
    const Route route{{engine::Vec2(-6.123f, 11.5f), engine::Vec2(-2, 4.004f)}};
    const Route back = Route::FromJson(route.ToJson());
    ASSERT_EQ(back.points.size(), 2u);
    EXPECT_FLOAT_EQ(back.points[0].x, -6.12f);
    EXPECT_FLOAT_EQ(back.points[1].y, 4.0f);

    // The first two rows get the overall shape wrong, the other three a single point: one number
    // too few, a string for a number, one too many.
    const struct {
        const char* json;
        const char* says;
    } broken[] = {
        {R"([[1, 2]])", "a route is"},
        {R"({"points": 3})", "a route is"},
        {R"({"points": [[1]]})", "[x, z]"},
        {R"({"points": [[1, "2"]]})", "[x, z]"},
        {R"({"points": [[1, 2, 3]]})", "[x, z]"},
    };
    for (const auto& b : broken) {
        SCOPED_TRACE(b.json);
        try {
            Route::FromJson(nlohmann::json::parse(b.json));
            ADD_FAILURE() << "read";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(b.says), std::string::npos) << e.what();
        }
    }
}

TEST(RouteTest, PerturbationsSpreadEvenlyOverTheDiscAndRepeatWithTheirSeed) {
    const Route route{{engine::Vec2(-4, 10), engine::Vec2(-2, 15)}};
    for (float radius : {0.75f, 0.2f}) {
        SCOPED_TRACE(radius);
        int outer = 0, moved = 0;
        for (uint64_t seed = 1; seed <= 500; ++seed) {
            // A generator moves on as it is drawn from, so the two calls need one each, freshly
            // seeded. Sharing one would compare different draws.
            std::mt19937_64 a(seed), b(seed);
            const Route p = levels::Perturb(route, a, radius);
            EXPECT_EQ(p, levels::Perturb(route, b, radius)) << "the same seed, the same perturbation";
            ASSERT_EQ(p.points.size(), route.points.size());
            for (size_t i = 0; i < p.points.size(); ++i) {
                const float d = glm::length(p.points[i] - route.points[i]);
                // The small factor allows for float rounding of a point that lands on the rim.
                EXPECT_LE(d, radius * 1.0001f);
                // Evenly over the disc: half of its area lies beyond radius / sqrt(2).
                outer += d > radius / std::sqrt(2.0f);
                ++moved;
            }
        }
        // 500 seeds with 2 points give 1000 distances, whose share strays by about 0.016, so 0.05
        // is some three standard deviations. Drawing the distance itself evenly would crowd the
        // centre and give about 0.29.
        EXPECT_NEAR(static_cast<double>(outer) / moved, 0.5, 0.05);
    }
    std::mt19937_64 random(1);
    EXPECT_TRUE(levels::Perturb(Route{}, random, 0.75f).points.empty()) << "the straight drag has no points";
}

// The bounds are those at 95 percent. For 0 of 10 the upper one is 3.84 / (10 + 3.84) = 0.278, and
// 10 of 10 mirrors it with 0.722. No plays at all tell nothing, so the range is the whole of 0 to
// 1.
TEST(RouteTest, ShareRangesAreWilsonsInterval) {
    const struct {
        int hits, plays;
        double low, high;
    } cases[] = {{0, 10, 0.0, 0.278},
                 {10, 10, 0.722, 1.0},
                 {56, 100, 0.462, 0.653},
                 {380, 400, 0.923, 0.966},
                 {0, 0, 0.0, 1.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.hits) + " of " + std::to_string(c.plays));
        levels::Share share{c.hits, c.plays};
        EXPECT_NEAR(share.Low(), c.low, 0.0015);
        EXPECT_NEAR(share.High(), c.high, 0.0015);
        // For 0 of 0 this also requires Value() to give a number within 0 to 1, since a NaN would
        // fail the comparison.
        EXPECT_LE(share.Low(), share.Value());
        EXPECT_GE(share.High(), share.Value());
    }
}

TEST(RouteTest, AWrittenScriptPlaysTheEventsItWasWrittenFromAtTheirTimes) {
    using Kind = engine::InputEvent::Kind;
    // Seconds of the input clock; 1.6167 falls between frames at 10 frames a second.
    const std::vector<levels::TimedEvent> played = {
        {0.5, {Kind::PointerDown, engine::Vec2(360, 640), engine::Key::Unknown, 0.5}},
        {0.5, {Kind::PointerUp, engine::Vec2(360, 640), engine::Key::Unknown, 0.5}},
        {1.6, {Kind::PointerDown, engine::Vec2(264.25f, 835.5f), engine::Key::Unknown, 1.6}},
        {1.6167, {Kind::PointerMove, engine::Vec2(271.13f, 820.01f), engine::Key::Unknown, 1.6167}},
        {1.9833, {Kind::PointerUp, engine::Vec2(271.13f, 820.01f), engine::Key::Unknown, 1.9833}},
    };
    // At 60 frames a second the times fall close to frames; at 10 the event of 1.6167 waits for
    // the frame at 1.7 but must still carry its own time.
    for (const int fps : {60, 10}) {
        SCOPED_TRACE(fps);
        engine::ScriptedInput script =
            engine::ScriptedInput::FromText(levels::ScriptText(levels::ScriptJson(played)), "written");
        size_t next = 0;
        // Frames count from 1 and the first one is at 0 seconds. Three seconds leave room after
        // the last event at 1.9833.
        for (uint64_t frame = 1; frame <= 3 * static_cast<uint64_t>(fps); ++frame) {
            const double seconds = static_cast<double>(frame - 1) / fps;
            std::vector<engine::InputEvent> events;
            script.EventsForFrame(frame, seconds, events);
            for (const engine::InputEvent& e : events) {
                // Guards the index: an event too many fails here instead of reading past the end
                // of the list.
                ASSERT_LT(next, played.size()) << "frame " << frame;
                EXPECT_NEAR(e.time, played[next].seconds, 1e-9) << "at its own time";
                EXPECT_GE(seconds + engine::ScriptedInput::kTimeTolerance, played[next].seconds)
                    << "not before it";
                // The frame before was still too early. At 10 frames a second, 1.7 - 0.1 = 1.6
                // lies before 1.6167, so the event belongs to the frame at 1.7.
                EXPECT_LT(seconds - 1.0 / fps, played[next].seconds) << "in the first frame that reaches it";
                EXPECT_EQ(e.kind, played[next].event.kind);
                // Compared exactly, so coordinates such as 271.13, which have no exact binary
                // form, must come through the text unchanged.
                EXPECT_EQ(e.position, played[next].event.position) << "the very pixels";
                ++next;
            }
        }
        // Catches events that were lost, which the loop alone would not notice.
        EXPECT_EQ(next, played.size());
    }
}

}  // namespace
}  // namespace haul::test
