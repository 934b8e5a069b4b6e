/*
 * Checks the camera's conversions between world and screen, and the way input events become
 * per-frame state. The camera tests go from one space to the other and back, or compare two routes
 * to the same point. The input tests cover both halves of the event path: ScriptedInput picks the
 * events that belong to a frame, and Input::BeginFrame turns a frame's events into pressed, held
 * and released flags and an ordered list of pointer samples.
 */
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "platform/engine/components/camera.h"
#include "platform/engine/core/content_error.h"
#include "platform/engine/engine.h"
#include "platform/engine/input/scripted_input.h"
#include "tests/support/engine_fixture.h"

namespace haul::test {
namespace {

using engine::Vec2;
using engine::Vec3;

class CameraTest : public EngineTest {
protected:
    // Starts from an empty scene and tags the object as the main camera, so Camera::Main can find
    // it. The angles are in degrees, pitch first.
    engine::Camera* MakeCamera(Vec3 position, Vec3 euler) {
        EmptyScene();
        auto* o = ActiveScene().CreateObject("cam");
        o->SetTag(engine::Camera::kMainTag);
        o->transform().SetPosition(position);
        o->transform().SetEulerAngles(euler);
        return o->AddComponent<engine::Camera>();
    }
};

TEST_F(CameraTest, WorldToScreenAndBackAtTheSameDepth) {
    engine::Camera* cam = MakeCamera({0, 10, -10}, {35, 10, 0});
    EXPECT_EQ(engine::Camera::Main(ActiveScene()), cam);
    // The z of a screen point carries the depth, and without it the way back could not tell which
    // point along the pixel's ray was meant.
    for (Vec3 p : {Vec3(0, 0, 0), Vec3(3, 1, 4), Vec3(-5, 2, 20)}) {
        Vec3 s = cam->WorldToScreenPoint(p);
        Vec3 back = cam->ScreenToWorldPoint(s);
        EXPECT_NEAR(glm::distance(back, p), 0.0f, 1e-3f);
    }
    // The screen centre lies on the forward axis.
    Vec3 ahead = cam->transform().Position() + cam->transform().Forward() * 7.0f;
    Vec3 s = cam->WorldToScreenPoint(ahead);
    // The centre is half of a 720 by 1280 screen, and the depth is the 7 units gone along the
    // forward axis.
    EXPECT_NEAR(s.x, 360.0f, 1e-2f);
    EXPECT_NEAR(s.y, 640.0f, 1e-2f);
    EXPECT_NEAR(s.z, 7.0f, 1e-4f);
}

TEST_F(CameraTest, ScreenPointRayPassesThroughThePointsOfThatPixel) {
    engine::Camera* cam = MakeCamera({0, 5, 0}, {90, 0, 0});  // looking straight down
    engine::Ray ray = cam->ScreenPointToRay(Vec2(360, 640));
    EXPECT_NEAR(ray.direction.y, -1.0f, 1e-5f);
    // The camera is 5 above the ground and looks straight down, so a depth of 5 lands on y = 0 for
    // any pixel. Depth is measured along the forward axis, not along the slanted ray.
    Vec3 ground = cam->ScreenToWorldPoint(Vec3(100, 900, 5));
    EXPECT_NEAR(ground.y, 0.0f, 1e-4f);
    engine::Ray r2 = cam->ScreenPointToRay(Vec2(100, 900));
    // The ray parameter at which y reaches 0: the height of the origin divided by the downward
    // part of the direction. Going there must give the same ground point as the conversion by
    // depth.
    float t = (r2.origin.y - 0.0f) / -r2.direction.y;
    EXPECT_NEAR(glm::distance(r2.GetPoint(t), ground), 0.0f, 1e-3f);
    // Screen y grows upwards: a higher pixel is further along +Z for a camera looking down with +Z as its up.
    EXPECT_GT(cam->ScreenToWorldPoint(Vec3(360, 1000, 5)).z, cam->ScreenToWorldPoint(Vec3(360, 200, 5)).z);
}

// An event applies in the first frame f whose time (f-1)/fps is not before the event's. At 20
// frames a second, 0.4833 s falls between frame 10 at 0.45 s and frame 11 at 0.5 s, so it waits
// for frame 11 and shares it with the event at 0.5 s.
TEST(ScriptedInputTest, EventsInSecondsApplyAtTheFirstFrameThatReachesThemAtAnyFrameRate) {
    const auto script = engine::ScriptedInput::FromJson(nlohmann::json::parse(R"({"events": [
        {"t": 0, "pointer": "down", "x": 1, "y": 1}, {"t": 0.4833, "pointer": "move", "x": 2, "y": 2},
        {"t": 0.5, "pointer": "move", "x": 3, "y": 3}, {"t": 0.65, "pointer": "up", "x": 4, "y": 4}]})"),
                                                        "seconds.json");
    const struct {
        int fps;
        std::vector<uint64_t> frames;  // the frame each event applies in
    } cases[] = {
        {60, {1, 30, 31, 40}},  // frame f of a run at 60 frames a second is t = (f-1)/60
        {30, {1, 16, 16, 21}}, {20, {1, 11, 11, 14}}, {10, {1, 6, 6, 8}}, {7, {1, 5, 5, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fps);
        // Each rate plays its own copy, so every run starts from the beginning of the script.
        engine::ScriptedInput played = script;
        std::vector<uint64_t> frames;
        std::vector<double> times;
        for (uint64_t frame = 1; frame <= 60; ++frame) {
            std::vector<engine::InputEvent> events;
            // Frame numbers start at 1 while time starts at 0, hence the subtraction.
            played.EventsForFrame(frame, static_cast<double>(frame - 1) / c.fps, events);
            for (const engine::InputEvent& e : events) {
                frames.push_back(frame);
                times.push_back(e.time);
            }
        }
        EXPECT_EQ(frames, c.frames);
        // The events keep their scripted times even when several land in one frame, so code that
        // needs speed or spacing is not tied to the frame rate.
        EXPECT_EQ(times, (std::vector<double>{0, 0.4833, 0.5, 0.65})) << "each says when it happened";
        // The last event is at 0.65 s, and even the fastest run is at 59 / 60 = 0.98 s by its
        // sixtieth frame.
        EXPECT_TRUE(played.IsOver(60, 59.0 / c.fps));
    }
}

TEST(InputTest, PointerAndKeyFlagsLastOneFrame) {
    engine::Input in;
    using K = engine::InputEvent::Kind;
    std::vector<engine::InputEvent> down{{K::PointerDown, {10, 20}, engine::Key::Unknown},
                                         {K::KeyDown, {}, engine::Key::Space}};
    in.BeginFrame(down);
    EXPECT_TRUE(in.PointerPressed());
    EXPECT_TRUE(in.PointerHeld());
    EXPECT_FALSE(in.PointerReleased());
    EXPECT_TRUE(in.KeyPressed(engine::Key::Space));
    // A frame without events clears the pressed flags but keeps what is held, as no release has
    // come.
    in.BeginFrame({});
    EXPECT_FALSE(in.PointerPressed());
    EXPECT_TRUE(in.PointerHeld());
    EXPECT_FALSE(in.KeyPressed(engine::Key::Space));
    EXPECT_TRUE(in.KeyHeld(engine::Key::Space));
    // A release, a press and another release in one frame: both edge flags are set although the
    // pointer ends up not held, so a quick tap is not lost between two frames.
    std::vector<engine::InputEvent> tapAgain{{K::PointerUp, {30, 40}, engine::Key::Unknown},
                                             {K::PointerDown, {50, 60}, engine::Key::Unknown},
                                             {K::PointerUp, {50, 60}, engine::Key::Unknown}};
    in.BeginFrame(tapAgain);
    EXPECT_TRUE(in.PointerReleased());
    EXPECT_TRUE(in.PointerPressed());
    EXPECT_FALSE(in.PointerHeld());
    EXPECT_EQ(in.PointerPosition(), Vec2(50, 60));
    // A slow frame's whole stroke stays in order, each place marked with whether the pointer was down.
    ASSERT_EQ(in.PointerSamples().size(), 3u);
    // The first sample is the release of the press made two frames earlier, so it still belongs to
    // a hold.
    EXPECT_TRUE(in.PointerSamples()[0].held) << "the release ends a hold";
    EXPECT_EQ(in.PointerSamples()[1].kind, K::PointerDown);
    in.BeginFrame(std::vector<engine::InputEvent>{{K::PointerMove, {70, 80}, engine::Key::Unknown}});
    ASSERT_EQ(in.PointerSamples().size(), 1u);
    EXPECT_FALSE(in.PointerSamples()[0].held) << "a move with nothing pressed";
}

TEST(InputTest, APointerHeldWhenTheFocusGoesIsLetGo) {
    using K = engine::InputEvent::Kind;
    engine::Input in;
    in.BeginFrame(std::vector<engine::InputEvent>{{K::PointerDown, {10, 20}, engine::Key::Unknown}});
    // The move comes before the loss of focus in the same frame, so the release has to happen at
    // the moved place and not where the press was.
    in.BeginFrame(std::vector<engine::InputEvent>{{K::PointerMove, {15, 25}, engine::Key::Unknown},
                                                  {K::FocusLost, {}, engine::Key::Unknown}});
    EXPECT_FALSE(in.HasFocus());
    EXPECT_FALSE(in.PointerHeld());
    EXPECT_TRUE(in.PointerReleased()) << "where it was";
    // The events held no PointerUp; Input adds one itself, so code that follows the samples sees
    // the stroke end.
    EXPECT_EQ(in.PointerSamples().back().kind, K::PointerUp);
    EXPECT_EQ(in.PointerSamples().back().position, Vec2(15, 25));
    // The button's own release when the player comes back lets go of nothing more.
    in.BeginFrame(std::vector<engine::InputEvent>{{K::FocusGained, {}, engine::Key::Unknown},
                                                  {K::PointerUp, {15, 25}, engine::Key::Unknown}});
    // The hold had already ended when the focus went, and a second release would end the same drag
    // twice.
    EXPECT_FALSE(in.PointerReleased());
}

TEST(ScriptedInputTest, ReadsEventsAndRejectsBadOnesWithTheFileName) {
    auto script = engine::ScriptedInput::FromJson(nlohmann::json::parse(R"({"events": [
        {"frame": 5, "pointer": "down", "x": 360, "y": 640}, {"frame": 5, "key": "Space", "action": "down"},
        {"frame": 6, "pointer": "up", "x": 360, "y": 640},
        {"frame": 7, "window": "focus-lost"}, {"frame": 9, "window": "focus-gained"}]})"),
                                                  "tap.json");
    std::vector<engine::InputEvent> events;
    // Two events of one frame come out in the order of the script: the press first, then the key.
    script.EventsForFrame(5, 0.0, events);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].key, engine::Key::Space);
    events.clear();
    script.EventsForFrame(7, 0.0, events);
    // Events are appended to the list and earlier ones are kept, so these two calls together give
    // two entries.
    script.EventsForFrame(9, 0.0, events);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, engine::InputEvent::Kind::FocusLost);
    EXPECT_EQ(events[1].kind, engine::InputEvent::Kind::FocusGained);
    EXPECT_EQ(script.LastFrame(), 9u);

    // The cases cover a frame below 1, unknown names, missing coordinates, values of the wrong
    // type, a number too large for a float, a negative time, an event with both a frame and a time
    // or with neither, and a script without an event list.
    const char* bad[] = {
        R"({"events": [{"frame": 0, "pointer": "down", "x": 1, "y": 1}]})",
        R"({"events": [{"frame": 2, "pointer": "hover", "x": 1, "y": 1}]})",
        R"({"events": [{"frame": 2, "pointer": "down"}]})",
        R"({"events": [{"frame": 2, "key": "Hyper", "action": "down"}]})",
        R"({"events": [{"frame": 2, "key": "Space", "action": 1}]})",
        R"({"events": [{"frame": 2, "pointer": "down", "x": 1e300, "y": 1}]})",
        R"({"events": [{"frame": 2, "window": "minimised"}]})",
        R"({"events": [{"frame": 2, "window": 1}]})",
        R"({"events": [{"t": -0.5, "pointer": "down", "x": 1, "y": 1}]})",
        R"({"events": [{"t": "soon", "pointer": "down", "x": 1, "y": 1}]})",
        R"({"events": [{"t": 1, "frame": 2, "pointer": "down", "x": 1, "y": 1}]})",
        R"({"events": [{"pointer": "down", "x": 1, "y": 1}]})",
        R"({"moves": []})",
    };
    for (const char* b : bad) {
        SCOPED_TRACE(b);
        try {
            // Each text is valid JSON, so the refusal comes from the script reader and not from
            // the JSON parser, whose exception would not be caught below.
            engine::ScriptedInput::FromJson(nlohmann::json::parse(b), "replay.json");
            ADD_FAILURE() << "accepted";
        } catch (const engine::ContentError& e) {
            // The file name has to be in the message so that whoever wrote the script can tell
            // which one was refused.
            EXPECT_NE(std::string(e.what()).find("replay.json"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace haul::test
