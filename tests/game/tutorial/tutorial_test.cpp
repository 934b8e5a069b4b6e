/*
 * Plays scripted input into small JSON scenes and checks two users of a hand cursor with a ring:
 * the overlay that teaches dragging along a path, and the cursor that stands in for the pointer.
 * Both scenes take the cursor from CursorObject; a test queues events by frame number in _input,
 * runs frames, and reads the result back from the scene objects and the stored preferences. Events
 * are queued for Frame() + 1 or later, before the frames that consume them are run. Frame counts
 * stand for time at 60 frames a second, so 330 frames are 5.5 s.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/geometric.hpp>
#include <optional>
#include <string>

#include "game/tutorial/tutorial_points.h"
#include "platform/engine/components/camera.h"
#include "platform/engine/input/scripted_input.h"
#include "platform/engine/objects/scene_object.h"
#include "platform/tween/tween.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "tests/game/game_fixture.h"

namespace haul::test {
namespace {

using engine::InputEvent;
using engine::Vec2;
using engine::Vec3;
using Kind = engine::InputEvent::Kind;

// The hand cursor with its ring; `path` is its place below the canvas.
std::string CursorObject(const char* path) {
    // The references are spelled out from the canvas, so path has to end in the object's own name,
    // Cursor: "Overlay/Cursor" makes the hand @Canvas/Overlay/Cursor/Hand. The scale of 2 lets a
    // test tell a return to the starting scale from a reset to 1, and the ring's 100 is the
    // resting size that the ring checks compare with.
    return std::string(R"({"name": "Cursor", "transform": {"scale": [2, 2, 2]}, "components": [
        {"type": "RectTransform", "SizeDelta": [80, 80]},
        {"type": "Cursor", "_hand": "@Canvas/)") +
           path + R"(/Hand", "_ring": "@Canvas/)" + path + R"(/Ring"}], "children": [
        {"name": "Hand", "components": [{"type": "RectTransform", "SizeDelta": [60, 60]}, {"type": "Image"}]},
        {"name": "Ring", "components": [{"type": "RectTransform", "SizeDelta": [100, 100]}, {"type": "Image"}]}]})";
}

class OverlayTest : public GameTest {
protected:
    // The engine is given the address of _input, so events that a test adds later still reach it.
    OverlayTest() { Eng().SetInputSource(&_input); }

    // The path must name an object of the active scene, because the result is dereferenced here.
    engine::SceneObject& Find(const std::string& path) { return *ActiveScene().FindObject(path); }
    uint64_t Frame() { return Eng().time().frameCount; }
    // The default place serves the tests that only care that a press happened, not where.
    void Pointer(uint64_t frame, Kind kind, Vec2 at = {600, 200}) {
        _input.Add(frame, {kind, at, engine::Key::Unknown});
    }
    void Key(uint64_t frame, Kind kind) { _input.Add(frame, {kind, Vec2(0), engine::Key::Space}); }
    // A press in the next frame, which then runs.
    void Press() {
        Pointer(Frame() + 1, Kind::PointerDown);
        RunFrames(1);
    }
    void Release() {
        Pointer(Frame() + 1, Kind::PointerUp);
        RunFrames(1);
    }

    // Events are kept under absolute frame numbers, which is why the helpers add to Frame()
    // instead of counting from zero.
    engine::ScriptedInput _input;
};

// [SECTION] The drag tutorial

class TutorialTest : public OverlayTest {
protected:
    // A camera looking along +z at three path points; the overlay starts hidden.
    void Load(bool withPath) {
        // The camera stands at z = -10 and the points at z = 0, so each point has a depth of 10.
        // The objects array is left open at the end of this text so that the path object can be
        // appended before the scene is closed.
        std::string scene = R"({"objects": [
  {"name": "System", "components": [{"type": "MonoDI"}, {"type": "WaitSystem"}]},
  {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
   "components": [{"type": "Camera"}]},
  {"name": "Points", "children": [
    {"name": "A", "transform": {"position": [-2, 0, 0]}},
    {"name": "B", "transform": {"position": [2, 0, 0]}},
    {"name": "C", "transform": {"position": [2, 3, 0]}}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
    {"name": "Overlay", "active": false, "components": [{"type": "RectTransform"}], "children": [)" +
                            CursorObject("Overlay/Cursor") + R"(]}]},
  {"name": "Menu", "components": [{"type": "StartMenu"}]},
  {"name": "Tutorial", "components": [{"type": "TutorialUi", "_cursor": "@Canvas/Overlay/Cursor#Cursor"}]})";
        if (withPath)
            scene += R"(, {"name": "Path", "components": [
                {"type": "TutorialPoints", "_points": ["@Points/A", "@Points/B", "@Points/C"]}]})";
        // Closes the objects array and the scene, with or without the path object in it.
        LoadSceneJson(scene + "]}");
    }
    // The start screen's tap: the level starts on its release.
    void StartLevel(bool inOneFrame = false) {
        Pointer(Frame() + 1, Kind::PointerDown);
        // Both events may fall in the same frame; they are added press first, so the release still
        // follows it.
        Pointer(Frame() + (inOneFrame ? 1 : 2), Kind::PointerUp);
        RunFrames(inOneFrame ? 1 : 2);
    }
    bool OverlayShown() { return Find("Canvas/Overlay").ActiveSelf(); }
    // Where the cursor is drawn (this lays the UI out, as a drawn frame does).
    Vec2 CursorAt() {
        return Find("Canvas/Overlay/Cursor").GetComponent<ui::RectTransform>()->ScreenRect().Center();
    }
    // Projects with the main camera as it stands at the moment of the call, so after a camera move
    // the same name gives a new screen position.
    Vec2 Screen(const char* point) {
        return Vec2(engine::Camera::Main(ActiveScene())
                        ->WorldToScreenPoint(Find(std::string("Points/") + point).transform().Position()));
    }
    // The width alone is enough, as the ring starts out square: 100 at rest, more while the hand
    // presses.
    float RingSize() {
        return Find("Canvas/Overlay/Cursor/Ring").GetComponent<ui::RectTransform>()->SizeDelta.x;
    }
    // An absent key is told apart from a stored 0, so a test can see that nothing was written at
    // all.
    std::optional<int> StoredTutorial() {
        if (!Eng().prefs().HasKey("Tutorial")) return std::nullopt;
        return Eng().prefs().GetInt("Tutorial");
    }
};

// A and B differ only in x, -2 against 2, so their order on screen shows the order of the list.
// Depth is measured from the camera: 0 - (-10) = 10.
TEST_F(TutorialTest, UiPointsAreTheScreenPositionsInListOrder) {
    Load(true);
    const std::vector<Vec3> points = Find("Path").GetComponent<game::TutorialPoints>()->UiPoints();
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(Vec2(points[0]), Screen("A"));
    EXPECT_EQ(Vec2(points[2]), Screen("C"));
    EXPECT_LT(points[0].x, points[1].x);
    EXPECT_FLOAT_EQ(points[0].z, 10) << "z is the depth";
}

TEST_F(TutorialTest, TheStartTapDoesNotDismissTheNextPressDoes) {
    for (bool inOneFrame : {false, true}) {
        SCOPED_TRACE(inOneFrame ? "start tap pressed and released in one frame"
                                : "start tap over two frames");
        // The preference outlives the scene, so the answer stored by the first pass would keep the
        // overlay hidden in the second.
        Eng().prefs().DeleteKey("Tutorial");
        Load(true);
        StartLevel(inOneFrame);
        RunFrames(2);  // the camera stands still: the lesson begins as soon as that is seen
        ASSERT_TRUE(OverlayShown());
        EXPECT_LT(glm::distance(CursorAt(), Screen("A")), 0.5f) << "the hand presses at the first point";
        RunFrames(10);
        EXPECT_GT(RingSize(), 100) << "the ring swells on the hand's press";
        EXPECT_TRUE(OverlayShown());
        // Showing the lesson must not count as having learnt it; the preference is written by the
        // player's answer alone.
        EXPECT_FALSE(StoredTutorial().has_value());

        Press();
        EXPECT_FALSE(OverlayShown()) << "hidden in the frame of the press";
        EXPECT_EQ(StoredTutorial(), 1);
    }
}

TEST_F(TutorialTest, APlayerOnTheKeysOrAPadAnswersWithThem) {
    // Axis and value are set by name after the position and key, which mean nothing for a stick. A
    // push of -0.6 is past the 0.3 threshold and -0.2 is short of it.
    auto stick = [](float y) {
        InputEvent e{Kind::PadAxisMove, Vec2(0), engine::Key::Unknown};
        e.padAxis = engine::PadAxis::LeftY;
        e.value = y;
        return e;
    };
    const struct {
        const char* name;
        InputEvent answer;
        bool dismisses;
    } cases[] = {
        {"an arrow", {Kind::KeyDown, Vec2(0), engine::Key::Down}, true},
        {"the stick pushed past 0.3", stick(-0.6f), true},
        {"the stick resting a little off its middle", stick(-0.2f), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Eng().prefs().DeleteKey("Tutorial");
        Load(true);
        // Started by Enter: the start's key is not the answer.
        _input.Add(Frame() + 1, {Kind::KeyDown, Vec2(0), engine::Key::Return});
        // The key is let go before the lesson begins, so the answer that follows is a fresh event.
        // Four frames cover the press, the release and two still frames for the camera check.
        _input.Add(Frame() + 2, {Kind::KeyUp, Vec2(0), engine::Key::Return});
        RunFrames(4);
        ASSERT_TRUE(OverlayShown());
        _input.Add(Frame() + 1, c.answer);
        RunFrames(1);
        // Hiding and storing go together: an input too weak to dismiss the overlay must leave the
        // preference unset as well.
        EXPECT_EQ(OverlayShown(), !c.dismisses);
        EXPECT_EQ(StoredTutorial().has_value(), c.dismisses);
    }
}

TEST_F(TutorialTest, TheFirstPressWaitsForTheCameraToSettleAndPointsWhereThePathIsThen) {
    Load(true);
    StartLevel();
    // The camera glides for a second from the start, as it does to its Start station.
    engine::Transform& camera = engine::Camera::Main(ActiveScene())->transform();
    // One second is 60 frames: the check after 30 falls in mid-glide, and the one after 70 comes
    // when the camera has stopped.
    tween::Move(camera, camera.Position() + Vec3(3, 2, 4), 1.0f);
    RunFrames(30);
    EXPECT_FALSE(OverlayShown()) << "nothing is shown while the camera moves";
    RunFrames(40);
    ASSERT_TRUE(OverlayShown());
    // Points A is projected again through the moved camera, so a position worked out when the
    // level started would fail here.
    EXPECT_LT(glm::distance(CursorAt(), Screen("A")), 0.5f)
        << "the hand presses where the first point is now";
}

TEST_F(TutorialTest, TheHandSlidesThroughThePointsAndStartsOver) {
    Load(true);
    StartLevel();
    // Twenty frames are a third of a second, still inside the 0.4 s rest.
    RunFrames(20);
    EXPECT_LT(glm::distance(CursorAt(), Screen("A")), 0.5f) << "resting 0.4 s at the first point";
    RunFrames(150);
    EXPECT_GT(glm::distance(CursorAt(), Screen("A")), 10.0f) << "on the way";
    RunFrames(160);  // 5.5 s in: path done, the hand lets go
    EXPECT_LT(glm::distance(CursorAt(), Screen("C")), 0.5f);
    // The shrink and the next swell both fall inside the following 30 frames, so the smallest size
    // is tracked frame by frame; a single reading at the end would see only the swelling ring.
    float smallestRing = RingSize();
    for (int i = 0; i < 30; ++i) {  // past 0.4 + 5 + 0.4 s and a frame
        RunFrames(1);
        smallestRing = std::min(smallestRing, RingSize());
    }
    EXPECT_LT(smallestRing, 101.0f) << "the ring shrinks back on letting go";
    EXPECT_GT(RingSize(), smallestRing) << "and swells again on the next press";
    EXPECT_LT(glm::distance(CursorAt(), Screen("A")), 0.5f) << "the next cycle starts at the first point";
    EXPECT_TRUE(OverlayShown());
}

TEST_F(TutorialTest, APressMidPathHidesAtOnceAndTheHandNeverJumpsBack) {
    Load(true);
    StartLevel();
    RunFrames(150);
    const Vec2 before = CursorAt();
    // Makes sure that the hand has left the first point, since otherwise the distance check at the
    // end would prove nothing.
    ASSERT_GT(glm::distance(before, Screen("A")), 10.0f);
    Press();
    EXPECT_FALSE(OverlayShown());
    // Starts above any distance on the screen, so the first frame replaces it.
    float nearestToStart = 1e9f;
    // Ten seconds are well over one cycle of about 5.8 s. If the hidden hand began a second cycle,
    // it would come back to the first point and the minimum would drop to nearly zero.
    for (int i = 0; i < 600; ++i) {
        RunFrames(1);
        nearestToStart = std::min(nearestToStart, glm::distance(CursorAt(), Screen("A")));
    }
    EXPECT_GT(nearestToStart, 10.0f);
    EXPECT_LT(glm::distance(CursorAt(), Screen("C")), 0.5f) << "the path finishes unseen";
    EXPECT_FALSE(OverlayShown());
}

TEST_F(TutorialTest, NothingShowsWithoutAPathOrOnceDismissed) {
    const struct {
        const char* name;
        bool withPath;
        std::optional<int> stored;
    } cases[] = {
        {"level without TutorialPoints", false, std::nullopt},
        {"dismissed in an earlier launch", true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Eng().prefs().DeleteKey("Tutorial");
        // Stored before the scene loads, as it would be by an earlier launch.
        if (c.stored) Eng().prefs().SetInt("Tutorial", *c.stored);
        Load(c.withPath);
        StartLevel();
        RunFrames(5);
        EXPECT_FALSE(OverlayShown());
        // A full press and release, because an answer with no lesson showing must not be recorded
        // either.
        Press();
        Release();
        EXPECT_EQ(StoredTutorial(), c.stored) << "the preference is left alone";
    }
}

// [SECTION] The pointer's stand-in cursor

class CursorHandlerTest : public OverlayTest {
protected:
    // Here the cursor hangs directly below the canvas and starts active, unlike the overlay's,
    // which starts under a hidden parent.
    CursorHandlerTest() {
        LoadSceneJson(R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [)" +
                      CursorObject("Cursor") + R"(]},
  {"name": "Handler", "components": [{"type": "CursorHandler", "_cursor": "@Canvas/Cursor#Cursor"}]}]})");
    }
    engine::SceneObject& Cursor() { return Find("Canvas/Cursor"); }
    // The cursor's own scale, which is 2 in the scene and not 1.
    float Scale() { return Cursor().transform().LocalScale().x; }
    float RingSize() { return Find("Canvas/Cursor/Ring").GetComponent<ui::RectTransform>()->SizeDelta.x; }
    float RingAlpha() { return Find("Canvas/Cursor/Ring").GetComponent<ui::Image>()->Alpha(); }
};

TEST_F(CursorHandlerTest, FollowsThePointer) {
    Pointer(Frame() + 1, Kind::PointerMove, {200, 300});
    RunFrames(1);
    // The comparison is exact: in this scene a pointer position is used as the cursor's position
    // without any conversion.
    EXPECT_EQ(Vec2(Cursor().transform().Position()), Vec2(200, 300));
    Pointer(Frame() + 1, Kind::PointerMove, {650, 1200});
    RunFrames(1);
    EXPECT_EQ(Vec2(Cursor().transform().Position()), Vec2(650, 1200));
}

TEST_F(CursorHandlerTest, TheRingSwellsOnAPressAndShrinksBackFromWhereverItGot) {
    Press();
    // Half a second, past the 0.4 s of the animation, so the end values can be compared exactly:
    // 100 * 1.5 = 150.
    RunFrames(30);
    EXPECT_FLOAT_EQ(RingSize(), 150) << "1.5 times its size after ClickTime";
    EXPECT_FLOAT_EQ(RingAlpha(), 0.2f);
    Release();
    RunFrames(30);
    EXPECT_FLOAT_EQ(RingSize(), 100);
    EXPECT_FLOAT_EQ(RingAlpha(), 1);

    // Pressed and released within 0.4 s.
    Press();
    // Five frames are about 0.08 s, which leaves the ring part of the way between 100 and 150.
    RunFrames(5);
    const float swollen = RingSize(), faded = RingAlpha();
    ASSERT_GT(swollen, 100);
    ASSERT_LT(swollen, 150);
    Release();
    float previous = swollen;
    for (int i = 0; i < 30; ++i) {
        // The size is compared with the frame before and may never grow again; the alpha is
        // compared with its value at the release and may never fall below it. A shrink that first
        // jumped to the full 150 would fail at once.
        EXPECT_LE(RingSize(), previous) << "frame " << i;
        EXPECT_GE(RingAlpha(), faded) << "frame " << i;
        previous = RingSize();
        RunFrames(1);
    }
    EXPECT_FLOAT_EQ(RingSize(), 100);
    EXPECT_FLOAT_EQ(RingAlpha(), 1);
}

TEST_F(CursorHandlerTest, SpaceShrinksAndHidesTheCursorAndItsReleaseGrowsItBack) {
    Key(Frame() + 1, Kind::KeyDown);
    // Ten frames are about 0.17 s of the 0.3 s shrink, so the cursor is smaller but still active;
    // it is hidden only once the scale has reached zero.
    RunFrames(10);
    EXPECT_GT(Scale(), 0);
    EXPECT_LT(Scale(), 2);
    EXPECT_TRUE(Cursor().ActiveSelf());
    RunFrames(12);  // past 0.3 s
    EXPECT_FLOAT_EQ(Scale(), 0);
    EXPECT_FALSE(Cursor().ActiveSelf());

    Key(Frame() + 1, Kind::KeyUp);
    RunFrames(1);
    EXPECT_TRUE(Cursor().ActiveSelf()) << "shown at once";
    // With the frame above this makes 21 frames, or 0.35 s, enough for the whole way back.
    RunFrames(20);
    EXPECT_FLOAT_EQ(Scale(), 2) << "back to the scale it woke with";

    // Released before the shrinking is over: grows back from where it got, never hidden.
    Key(Frame() + 1, Kind::KeyDown);
    RunFrames(8);
    const float shrunk = Scale();
    ASSERT_GT(shrunk, 0);
    ASSERT_LT(shrunk, 2);
    // The release is only queued here and takes effect in the first frame of the loop, so the
    // scale is watched from the turning point on.
    Key(Frame() + 1, Kind::KeyUp);
    float previous = shrunk;
    for (int i = 0; i < 25; ++i) {
        RunFrames(1);
        EXPECT_TRUE(Cursor().ActiveSelf());
        EXPECT_GE(Scale(), previous) << "frame " << i;
        previous = Scale();
    }
    EXPECT_FLOAT_EQ(Scale(), 2);
}

}  // namespace
}  // namespace haul::test
