// Completion, killing, liveness, time and the runner's life with its engine.

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/engine/objects/behaviour.h"
#include "platform/engine/objects/scene_object.h"
#include "tests/platform/tween/tween_fixture.h"

namespace haul::test {
namespace {

using engine::Action;
using engine::Transform;
using engine::Vec2;
using engine::Vec3;
using tween::Ease;
using tween::Getter;
using tween::LoopType;
using tween::Setter;
using tween::TweenHandle;

// Serves both as the target of value tweens and as a receiver of callbacks. Being a component, it
// can be destroyed while tweens still refer to it.
class Fader : public engine::Behaviour {
    HAUL_COMPONENT(Fader, engine::Behaviour);

public:
    float alpha = 1;
    Vec2 size{100, 50};
    int done = 0;
    float Alpha() const { return alpha; }
    void SetAlpha(float a) { alpha = a; }
    Vec2 Size() const { return size; }
    void SetSize(Vec2 s) { size = s; }
    void Done() { ++done; }
};

TEST_F(TweenTest, CallbacksComeInTheOrderTweensEndAndSameFrameEndsInStartOrder) {
    // Pool slots are reused in the order they were freed; this sets up "b" in a later slot than "c" although
    // "b" starts first, so the order below cannot come from the pool's layout.
    Transform& scratch = Object("scratch");
    TweenHandle first = tween::Move(scratch, Vec3(1), 5.0f);
    TweenHandle second = tween::Move(scratch, Vec3(1), 5.0f);
    // Killed before "first", so its slot is the first to be reused.
    second.Kill();
    RunFrames(1);
    tween::Move(Object("b"), {1, 0, 0}, 0.2f + kFrame)
        .OnComplete(Note("b"));  // second's slot, one frame early
    first.Kill();
    RunFrames(1);
    // "b" lasts 13 frames and has run one of them; "c" lasts 12 and starts now. Both therefore end
    // in the same frame, and only their start order can decide which callback comes first.
    tween::Scale(Object("c"), Vec3(2), 0.2f).OnComplete(Note("c"));  // first's slot, before b's
    tween::Move(Object("a"), {1, 0, 0}, 0.5f).OnComplete(Note("a"));
    tween::Rotate(Object("d"), Vec3(0, 90, 0), 0.3f).OnComplete(Note("d"));
    RunFrames(11);
    EXPECT_TRUE(_calls.empty());
    RunFrames(1);
    EXPECT_EQ(_calls, (std::vector<std::string>{"b", "c"}));
    // "a" started before "d" but lasts 30 frames against 18, so here the time of ending decides,
    // not the time of starting.
    RunFrames(30);
    EXPECT_EQ(_calls, (std::vector<std::string>{"b", "c", "d", "a"}));
}

TEST_F(TweenTest, KillLeavesTheTargetWhereItIsAndCompleteJumpsToTheEnd) {
    Transform& t = Object("t");
    TweenHandle h = tween::Move(t, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete(Note("moved"));
    RunFrames(30);
    EXPECT_TRUE(h.IsActive());
    EXPECT_TRUE(h.IsPlaying());
    const Vec3 halfway = t.Position();
    // Linear over 60 frames, so 30 frames cover half of the 10 units.
    EXPECT_NEAR(halfway.x, 5.0f, 1e-3f);
    h.Kill();
    EXPECT_FALSE(h.IsActive());
    RunFrames(60);
    EXPECT_EQ(t.Position(), halfway);
    h.Kill();      // an ended tween: harmless
    h.Complete();  // and no late completion either
    EXPECT_TRUE(_calls.empty());

    TweenHandle g = tween::Move(t, {0, 5, 0}, 1.0f).OnComplete(Note("completed"));
    RunFrames(10);
    // Complete writes the end value and runs the callback on the spot, without waiting for a
    // frame. The five frames that follow must not run the callback again.
    g.Complete();
    EXPECT_EQ(t.Position(), Vec3(0, 5, 0));
    EXPECT_EQ(_calls, (std::vector<std::string>{"completed"}));
    RunFrames(5);
    EXPECT_EQ(_calls.size(), 1u);

    // Completed before it ever played: the start values are taken on the spot.
    Transform& s = Object("s");
    TweenHandle never = tween::ShakeScale(s, 1.0f, Vec3(1), 10, 90, true).OnComplete(Note("shaken"));
    never.Complete();
    // A shake ends at the scale it started from. The tween never had an update, so Complete must
    // read that start value first, or it would have nothing correct to return to.
    EXPECT_EQ(s.LocalScale(), Vec3(1));
    EXPECT_EQ(_calls.back(), "shaken");
    EXPECT_EQ(Runner().ActiveCount(), 0u);
}

TEST_F(TweenTest, ADestroyedTargetStopsItsTweensSilently) {
    Transform& doomed = Object("doomed");
    TweenHandle move = tween::Move(doomed, {5, 0, 0}, 1.0f).OnComplete(Note("move"));
    TweenHandle path = tween::Path(doomed, {{1, 1, 1}, {2, 0, 2}}, 1.0f).OnComplete(Note("path"));
    Transform& late = Object("late");
    TweenHandle spin = tween::Rotate(late, Vec3(0, 180, 0), 1.0f).OnComplete(Note("spin"));
    Fader* fader = Object("fader").object().AddComponent<Fader>();
    // A value tween has no transform to watch. Its bound receiver takes that part, so destroying
    // the fader ends the tween.
    TweenHandle fade = tween::To(Eng(), Getter<float>::Bind<&Fader::Alpha>(fader),
                                 Setter<float>::Bind<&Fader::SetAlpha>(fader), 0.0f, 1.0f)
                           .OnComplete(Note("fade"));
    RunFrames(10);
    ActiveScene().Destroy(&doomed.object());
    ActiveScene().Destroy(fader);  // the component only; its object stays
    RunFrames(1);                  // destroyed at the end of this frame
    ActiveScene().Destroy(&late.object());
    RunFrames(1);
    spin.Complete();  // its target is gone: no jump, no callback
    RunFrames(60);
    EXPECT_TRUE(_calls.empty());
    for (const TweenHandle& h : {move, path, spin, fade})
        EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(Runner().ActiveCount(), 0u);
    // Losing the target counts as killed, not as completed, for each of the four tweens.
    EXPECT_EQ(Runner().Stats().killed, 4u);
    EXPECT_EQ(Runner().Stats().completed, 0u);
}

TEST_F(TweenTest, ABoundCallbackWhoseReceiverIsGoneIsSkipped) {
    Fader* listener = Object("listener").object().AddComponent<Fader>();
    Transform& t = Object("t");
    // Two ways of tying a callback to a receiver: a bound member function, and a receiver passed
    // along with a lambda. Both must notice that the receiver has gone, or they would call into a
    // destroyed component.
    tween::Move(t, {1, 0, 0}, 0.2f).OnComplete(Action::Bind<&Fader::Done>(listener));
    tween::Move(t, {1, 0, 0}, 0.2f).OnComplete(listener, [](Fader* f) { f->Done(); });
    ActiveScene().Destroy(&listener->object());
    RunFrames(20);
    // Only the callbacks are skipped. The tweens themselves reach their end and count as
    // completed, because their own target is still there.
    EXPECT_EQ(Runner().Stats().completed, 2u);
    EXPECT_TRUE(Near(t.Position(), {1, 0, 0}, 1e-5f));
}

// Shared by the callbacks of one test through a single captured pointer. It lives on the test's
// stack, so the tweens that use it must not run after the test body.
struct ChainState {
    TweenTest* test;
    Transform* t;
    TweenHandle self, second, victim, longOne;
    std::vector<std::string> calls;
    // Starts as true, so the later check for false also shows that the callback wrote to it.
    bool activeInsideOwnCallback = true;
    Vec3 positionWhenFirstEnded;
};

TEST_F(TweenTest, CallbacksMayStartKillAndCompleteTweens) {
    ChainState s{this, &Object("chain"), {}, {}, {}, {}, {}, true, {}};
    Transform& other = Object("other");
    Transform& grower = Object("grower");
    ChainState* state = &s;

    s.victim = tween::Move(other, {5, 0, 0}, 1.0f).OnComplete([state] { state->calls.push_back("victim"); });
    s.longOne = tween::Scale(grower, Vec3(3), 10.0f).OnComplete([state] { state->calls.push_back("long"); });
    // The handle is stored after the callback has been attached, which works because the callback
    // runs only in a later update.
    s.self = tween::Move(*s.t, {1, 0, 0}, 0.2f).OnComplete([state] {
        state->calls.push_back("first");
        // A tween has already ended when its completion callback runs, so its own handle reads
        // inactive there.
        state->activeInsideOwnCallback = state->self.IsActive();
        state->self.Kill();    // killing itself from its own callback is harmless
        state->victim.Kill();  // another tween, stopped where it is
        state->second = tween::Move(*state->t, {2, 0, 0}, 0.2f).OnComplete([state] {
            state->longOne.Complete();  // its callback runs inside this one
            state->calls.push_back("second");
        });
        state->positionWhenFirstEnded = state->t->Position();
    });

    // 12 frames are 0.2 s, the whole length of the first tween.
    RunFrames(12);
    EXPECT_EQ(s.calls, (std::vector<std::string>{"first"}));
    EXPECT_FALSE(s.activeInsideOwnCallback);
    EXPECT_TRUE(s.second.IsActive());
    EXPECT_EQ(s.t->Position(), Vec3(1, 0, 0)) << "a tween started in a callback waits for the next update";
    // The victim had moved for part of its second before it was killed. The position is kept to
    // show that it stays there.
    const Vec3 victimStop = other.Position();
    EXPECT_GT(victimStop.x, 0.0f);

    RunFrames(12);
    // "long" comes before "second" because Complete runs the other callback at once, inside this
    // one, before "second" is added.
    EXPECT_EQ(s.calls, (std::vector<std::string>{"first", "long", "second"}));
    EXPECT_TRUE(Near(s.t->Position(), {2, 0, 0}, 1e-5f));
    EXPECT_EQ(grower.LocalScale(), Vec3(3));
    EXPECT_EQ(other.Position(), victimStop);
    EXPECT_EQ(Runner().ActiveCount(), 0u);
}

struct GrowState {
    engine::Scene* scene;
    TweenHandle victim;
    std::vector<Transform*> made;
};

// The update keeps the places of the runner's pools and of the engine's handle table while it walks the
// tweens: a callback that makes them grow (and move) must not leave the rest of the walk on the old places.
TEST_F(TweenTest, ACallbackThatGrowsThePoolsAndMakesObjectsLeavesTheRestOfTheUpdateIntact) {
    GrowState s{&ActiveScene(), {}, {}};
    GrowState* state = &s;
    // With a length of 0 this ends in the very first update, so its callback runs while the tweens
    // started after it are still waiting for their turn in the same walk.
    tween::Move(Object("first"), {1, 0, 0}, 0.0f).OnComplete([state] {
        for (int i = 0; i < 2000; ++i) {
            Transform& t = state->scene->CreateObject("made")->transform();
            tween::Move(t, {0, 0, 1}, 1.0f).SetEase(Ease::Linear);
            state->made.push_back(&t);
        }
        state->victim.Kill();  // further down the list: it must not move in this update
    });
    // Started after "first" and so handled after it. The callback kills this tween before its
    // turn, and the object must stay at the origin.
    Transform& doomed = Object("doomed");
    s.victim = tween::Move(doomed, {5, 0, 0}, 1.0f);
    Transform& later = Object("later");
    tween::Move(later, {6, 0, 0}, 1.0f).SetEase(Ease::Linear);
    RunFrames(1);
    EXPECT_EQ(doomed.Position(), Vec3(0));
    // 6 units in one second is 0.1 a frame. An exact step here shows that this tween was updated
    // once, neither skipped nor run twice, after the storage had grown.
    EXPECT_TRUE(Near(later.Position(), {6 * kFrame, 0, 0}, 1e-5f));
    ASSERT_EQ(s.made.size(), 2000u);
    EXPECT_EQ(s.made.back()->Position(), Vec3(0)) << "tweens started in a callback wait for the next update";
    RunFrames(1);
    EXPECT_TRUE(Near(later.Position(), {12 * kFrame, 0, 0}, 1e-5f));
    // The first and the last of the new tweens have now had one update each: 1/60 of a unit.
    for (Transform* t : {s.made.front(), s.made.back()})
        EXPECT_TRUE(Near(t->Position(), {0, 0, kFrame}, 1e-5f));
}

TEST_F(TweenTest, TweensFollowTheTimeScaleUnlessToldToUseRealTime) {
    // At half speed the scaled tween needs 120 frames for its second, the unscaled one 60.
    // Checking one frame before each end and again at the end pins both durations to the frame.
    Eng().time().timeScale = 0.5f;
    TweenHandle scaled = tween::Move(Object("a"), {1, 0, 0}, 1.0f);
    TweenHandle real = tween::Move(Object("b"), {1, 0, 0}, 1.0f).SetUnscaledTime();
    RunFrames(59);
    EXPECT_TRUE(real.IsActive());
    RunFrames(1);
    EXPECT_FALSE(real.IsActive());
    RunFrames(59);
    EXPECT_TRUE(scaled.IsActive());
    RunFrames(1);
    EXPECT_FALSE(scaled.IsActive());

    // With time standing still, even 30 frames must not move a tween of 0.1 s.
    Eng().time().timeScale = 0;
    Transform& frozen = Object("frozen");
    tween::Move(frozen, {1, 0, 0}, 0.1f);
    RunFrames(30);
    EXPECT_EQ(frozen.Position(), Vec3(0));
}

TEST_F(TweenTest, DelaysAndLoops) {
    Transform& a = Object("delayed");
    // Waits 30 frames, then moves for 30.
    TweenHandle delayed = tween::Move(a, {1, 0, 0}, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear);
    Transform& b = Object("yoyo");
    tween::Move(b, {1, 0, 0}, 0.5f)
        .SetLoops(2, LoopType::Yoyo)
        .SetEase(Ease::Linear)
        .OnComplete(Note("yoyo"));
    Transform& c = Object("restart");
    // Three loops of 30 frames, each from the start again, so it ends after 90 frames at the end
    // value.
    tween::Move(c, {1, 0, 0}, 0.5f).SetLoops(3).SetEase(Ease::Linear).OnComplete(Note("restart"));
    Transform& d = Object("forever");
    TweenHandle forever = tween::Scale(d, Vec3(2), 0.25f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::Linear);

    RunFrames(29);
    EXPECT_EQ(a.Position(), Vec3(0)) << "still waiting";
    RunFrames(1);
    EXPECT_NEAR(a.Position().x, 0.0f, 1e-5f) << "begins when the delay is over";
    EXPECT_TRUE(delayed.IsPlaying());
    EXPECT_NEAR(b.Position().x, 1.0f, 1e-4f);
    // Frame 45: the delayed tween is halfway, the yoyo is halfway back, and the restarting one is
    // in the middle of its second loop.
    RunFrames(15);
    EXPECT_NEAR(a.Position().x, 0.5f, 1e-3f);
    EXPECT_NEAR(b.Position().x, 0.5f, 1e-3f);
    EXPECT_NEAR(c.Position().x, 0.5f, 1e-3f);
    RunFrames(15);
    EXPECT_FALSE(delayed.IsActive());
    EXPECT_EQ(b.Position(), Vec3(0)) << "two yoyo loops end where they began";
    EXPECT_EQ(_calls, (std::vector<std::string>{"yoyo"}));
    // Frame 90, where the third loop of the restarting tween ends.
    RunFrames(30);
    EXPECT_EQ(_calls, (std::vector<std::string>{"yoyo", "restart"}));
    EXPECT_EQ(c.Position(), Vec3(1, 0, 0));

    RunFrames(300);
    EXPECT_TRUE(forever.IsActive());
    const float s = d.LocalScale().x;
    // The scale swings between 1 and 2, so the range holds wherever the loop happens to be.
    EXPECT_TRUE(s >= 1.0f && s <= 2.0f);
    // A tween with a loop count of -1 does not end by itself, so the runner is empty only after
    // this kill.
    forever.Kill();
    EXPECT_EQ(Runner().ActiveCount(), 0u);
}

TEST_F(TweenTest, PauseHoldsATweenAndPlayResumesIt) {
    Transform& t = Object("t");
    TweenHandle h = tween::Move(t, {1, 0, 0}, 0.5f).SetEase(Ease::Linear);
    RunFrames(15);
    h.Pause();
    // A paused tween still exists, so it is active but not playing.
    EXPECT_TRUE(h.IsActive());
    EXPECT_FALSE(h.IsPlaying());
    const Vec3 held = t.Position();
    RunFrames(60);
    EXPECT_EQ(t.Position(), held);
    h.Play();
    // 15 frames ran before the pause, and 14 more leave one of the 30 to go. The 60 frames spent
    // paused must not count.
    RunFrames(14);
    EXPECT_TRUE(h.IsActive());
    RunFrames(1);
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, ValueTweensDriveAnyGetterAndSetter) {
    Fader* fader = Object("ring").object().AddComponent<Fader>();
    tween::To(Eng(), Getter<float>::Bind<&Fader::Alpha>(fader), Setter<float>::Bind<&Fader::SetAlpha>(fader),
              0.2f, 0.4f)
        .OnComplete(Note("faded"));
    tween::To(Eng(), Getter<Vec2>::Bind<&Fader::Size>(fader), Setter<Vec2>::Bind<&Fader::SetSize>(fader),
              Vec2(150, 75), 0.4f)
        .SetEase(Ease::Linear);
    RunFrames(12);
    // Halfway through 24 linear frames, starting from the size the getter returned: 100 to 150
    // gives 125, and 50 to 75 gives 62.5.
    EXPECT_NEAR(fader->size.x, 125.0f, 1e-3f);
    EXPECT_NEAR(fader->size.y, 62.5f, 1e-3f);
    RunFrames(12);
    EXPECT_FLOAT_EQ(fader->alpha, 0.2f);
    EXPECT_EQ(fader->size, Vec2(150, 75));
    EXPECT_EQ(_calls, (std::vector<std::string>{"faded"}));

    // A free setter and a given start value; snapped to whole numbers.
    static std::vector<float> seen;
    // The list is static so that a lambda without captures can reach it. It outlives the test body
    // and is emptied in case the test runs again in the same process.
    seen.clear();
    tween::FromTo(Eng(), Setter<float>::Free([](float v) { seen.push_back(v); }), 0.0f, 7.0f, 0.25f)
        .SetSnapping();
    RunFrames(15);
    // 0.25 s is 15 frames, with one write in each.
    ASSERT_EQ(seen.size(), 15u);
    for (float v : seen)
        EXPECT_EQ(v, std::round(v));
    EXPECT_EQ(seen.back(), 7.0f);

    // Nothing to write to: no tween.
    EXPECT_FALSE(tween::FromTo(Eng(), Setter<float>(), 0.0f, 1.0f, 1.0f).IsActive());
    // The returned handle is empty, which says more than inactive: it never stood for a tween.
    EXPECT_TRUE(tween::FromTo(Eng(), Setter<float>(), 0.0f, 1.0f, 1.0f).IsEmpty());
}

TEST_F(TweenTest, ASetterMayEndItsOwnTween) {
    static TweenHandle self;
    static std::vector<float> written;
    written.clear();
    self = tween::FromTo(Eng(), Setter<float>::Free([](float v) {
                             written.push_back(v);
                             // Complete calls this same setter again with 1, so the condition
                             // holds a second time inside the first call. That inner Complete must
                             // do nothing, or the recursion would not end.
                             if (v > 0.5f) self.Complete();  // writes the end value, then the callback runs
                         }),
                         0.0f, 1.0f, 1.0f)
               .SetEase(Ease::Linear)
               .OnComplete(Note("completed"));
    RunFrames(60);
    EXPECT_EQ(_calls, (std::vector<std::string>{"completed"}));
    ASSERT_GE(written.size(), 2u);
    EXPECT_EQ(written.back(), 1.0f);
    // The value passes 0.5 at about frame 31, so a tween that stopped there has written little
    // more than 30 values; one that ran on would write about 60.
    EXPECT_LT(written.size(), 40u);

    static TweenHandle quitter;
    quitter = tween::FromTo(Eng(), Setter<float>::Free([](float v) {
                                // Killed from inside its own write, so the tween ends without its
                                // callback, and _calls still holds only the earlier entry.
                                if (v > 0) quitter.Kill();
                            }),
                            0.0f, 1.0f, 1.0f)
                  .OnComplete(Note("quitter"));
    RunFrames(60);
    EXPECT_FALSE(quitter.IsActive());
    EXPECT_EQ(_calls.size(), 1u);
}

TEST_F(TweenTest, AZeroLengthTweenEndsInTheNextUpdate) {
    Transform& t = Object("t");
    tween::Move(t, {3, 0, 0}, 0.0f).OnComplete(Note("now"));
    tween::Move(Object("u"), {3, 0, 0}, -1.0f).OnComplete(Note("negative"));
    // Starting a tween writes nothing, not even when its length is 0; the end value comes with the
    // next update.
    EXPECT_EQ(t.Position(), Vec3(0));
    RunFrames(1);
    EXPECT_EQ(t.Position(), Vec3(3, 0, 0));
    EXPECT_EQ(_calls, (std::vector<std::string>{"now", "negative"}));
}

TEST_F(TweenTest, KillTweensOfStopsOnlyThatTargetsTweens) {
    Transform& t = Object("t");
    Transform& u = Object("u");
    tween::Move(t, {1, 0, 0}, 1.0f).OnComplete(Note("t move"));
    tween::Scale(t, Vec3(2), 1.0f).OnComplete(Note("t scale"));
    tween::Move(u, {1, 0, 0}, 0.5f).OnComplete(Note("u move"));
    RunFrames(5);
    // The result is the number of tweens stopped. Without the second argument they stop where they
    // are, with no callbacks.
    EXPECT_EQ(tween::KillTweensOf(t), 2);
    RunFrames(60);
    EXPECT_EQ(_calls, (std::vector<std::string>{"u move"}));
    tween::Scale(t, Vec3(4), 1.0f).OnComplete(Note("t again"));
    // With true, the tweens are completed instead: the scale jumps to its end value and the
    // callback runs.
    EXPECT_EQ(tween::KillTweensOf(t, true), 1);
    EXPECT_EQ(t.LocalScale(), Vec3(4));
    EXPECT_EQ(_calls.back(), "t again");
}

TEST_F(TweenTest, ANewSceneEndsEveryTweenOfTheOldOne) {
    Transform& t = Object("t");
    TweenHandle h = tween::Move(t, {1, 0, 0}, 1.0f).OnComplete(Note("old"));
    static int writes = 0;
    writes = 0;
    // A free setter has no target in the scene, so only the change of scene itself can end this
    // tween.
    TweenHandle free = tween::FromTo(Eng(), Setter<float>::Free([](float) { ++writes; }), 0.0f, 1.0f, 1.0f);
    RunFrames(5);
    EXPECT_EQ(writes, 5);
    LoadSceneJson(R"({"objects": []})", "next");
    RunFrames(60);
    EXPECT_FALSE(h.IsActive());
    EXPECT_FALSE(free.IsActive());
    // Still the five writes made before the load, so the 60 frames after it did not reach the
    // setter.
    EXPECT_EQ(writes, 5);
    EXPECT_TRUE(_calls.empty());

    // The runner goes on serving the new scene.
    Transform& n = Object("n");
    tween::Move(n, {2, 0, 0}, 0.1f);
    RunFrames(6);
    EXPECT_EQ(n.Position(), Vec3(2, 0, 0));
}

TEST_F(TweenTest, HandlesOutliveTheirEngineAndEachEngineHasItsOwnRunner) {
    TweenHandle h = tween::Move(Object("t"), {1, 0, 0}, 1.0f);
    const TweenHandle copy = h;
    EXPECT_EQ(tween::TweenRunner::Find(Eng()), &Runner());
    // Both handles now refer to a runner that went with the old engine. Asking them must give
    // false, and commands must do nothing.
    RestartEngine();
    // Find only looks. Runner() would create a runner here and defeat the check.
    EXPECT_EQ(tween::TweenRunner::Find(Eng()), nullptr) << "a new engine starts without a runner";
    EXPECT_FALSE(h.IsActive());
    EXPECT_FALSE(copy.IsPlaying());
    // Kill with completion would normally write the end value, but here the target went with the
    // old engine, so the call must have no effect.
    h.Kill(true);
    // The scene made in SetUp belonged to the old engine, so the new one needs its own before
    // objects can be created.
    EmptyScene();
    Transform& t = Object("t");
    TweenHandle fresh = tween::Move(t, {1, 0, 0}, 0.1f);
    EXPECT_NE(tween::TweenRunner::Find(Eng()), nullptr);
    EXPECT_FALSE(h == fresh);
    EXPECT_FALSE(h.IsActive()) << "an old handle never reaches the new runner";
    RunFrames(6);
    EXPECT_EQ(t.Position(), Vec3(1, 0, 0));
}

TEST_F(TweenTest, AFailingCallbackIsLoggedAndTheOthersStillRun) {
    tween::Move(Object("a"), {1, 0, 0}, 0.1f).OnComplete([] { throw std::runtime_error("callback failed"); });
    tween::Move(Object("b"), {1, 0, 0}, 0.1f).OnComplete(Note("b"));
    Transform& c = Object("c");
    // The setter throws on its first write. That ends the tween, so its own callback does not run
    // and the error is logged once instead of once per frame.
    tween::FromTo(Eng(), Setter<float>::Free([](float) { throw std::runtime_error("no canvas"); }), 0.0f,
                  1.0f, 0.1f)
        .OnComplete(Note("setter"));
    tween::Move(c, {1, 0, 0}, 0.1f).OnComplete(Note("c"));
    RunFrames(6);
    // "b" and "c" start after tweens that fail, so their entries show that an exception does not
    // cut the update short.
    EXPECT_EQ(_calls, (std::vector<std::string>{"b", "c"}));
    EXPECT_TRUE(_log.Contains(engine::LogLevel::Error, "callback failed"));
    EXPECT_TRUE(_log.Contains(engine::LogLevel::Error, "no canvas"));
    EXPECT_EQ(_log.Count(engine::LogLevel::Error), 2u) << "a failing setter stops its tween";
    EXPECT_EQ(Runner().ActiveCount(), 0u);
}

TEST(TweenRunnerTest, AStandaloneRunnerAdvancesOnlyWhenItsOwnerSaysSo) {
    // This runner belongs to no engine, so time passes only through the Update calls below.
    tween::TweenRunner runner;
    float value = 0;
    float* target = &value;
    TweenHandle h = runner.FromTo(Setter<float>::Free([target](float v) { *target = v; }), 0.0f, 10.0f, 1.0f)
                        .SetEase(Ease::Linear);
    runner.Update(0.25f, 0.25f);
    EXPECT_FLOAT_EQ(value, 2.5f);
    // 1.25 s in total for a tween of 1 s: the value must stop at 10 and not run on to 12.5.
    runner.Update(1.0f, 1.0f);
    EXPECT_FLOAT_EQ(value, 10.0f);
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(runner.Stats().started, 1u);
    EXPECT_EQ(runner.Stats().completed, 1u);
}

}  // namespace
}  // namespace haul::test
