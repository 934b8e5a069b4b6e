/*
 * Checks the order in which components get their callbacks, through a journal in which each
 * Recorder writes entries such as "A.wake" with its object's name. Scenes come from JSON through
 * LoadSceneJson, which has also run the first frame when it returns, or are built by hand on
 * EmptyScene. Tests clear the journal between steps, so that a comparison covers just the calls
 * since then. Other tests follow Refs across destruction and scene loads, or compare the component
 * lookups on active and inactive objects.
 */
#include <gtest/gtest.h>

#include "platform/engine/components/field_traits.h"
#include "platform/engine/engine.h"
#include "tests/platform/engine/recorder.h"
#include "tests/support/engine_fixture.h"

namespace haul::test {
namespace {

using engine::Ref;
using engine::SceneObject;

// The journal without the fixed-step entries, whose count per frame depends on the step accumulator.
std::vector<std::string> FrameJournal() {
    // Used where a test compares a whole frame but does not control whether a fixed step falls
    // into it.
    std::vector<std::string> out;
    for (const auto& e : Journal())
        if (e.find(".physics") == std::string::npos) out.push_back(e);
    return out;
}

class LifecycleTest : public EngineTest {
protected:
    // The journal has to be empty before a test compares it whole, and the type has to be
    // registered before a scene in JSON can name it.
    LifecycleTest() {
        Journal().clear();
        Eng().components().Register<Recorder>("Recorder");
    }
};

TEST_F(LifecycleTest, SceneLoadWakesEverythingBeforeAnyFirstFrameAndFramePhasesRunInOrder) {
    LoadSceneJson(R"({"objects": [
        {"name": "A", "components": [{"type": "Recorder", "startRoutineOnFirstFrame": true}]},
        {"name": "B", "components": [{"type": "Recorder"}]}]})");
    // Waking and enabling go together object by object, but no first-frame call comes until B is
    // awake too. A.routine0 stands between A.first and B.first because a routine runs to its first
    // pause inside the call that starts it.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"A.wake", "A.enable", "B.wake", "B.enable", "A.first",
                                                   "A.routine0", "B.first", "A.frame", "B.frame", "A.after",
                                                   "B.after", "A.gui", "B.gui"}));
    RunFrames(1);  // the scene's first frame had no time behind it; 1/60 s since is not a fixed step yet
    Journal().clear();
    RunFrames(1);  // 2/60 s have passed: the first fixed step of 0.02 s runs
    // At 2/60 s, about 0.033 s have gathered, enough for one step of 0.02 s but not for two, hence
    // one physics entry per object. The routine resumes after the frame callbacks of both objects
    // and before their after callbacks.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"A.physics", "B.physics", "A.frame", "B.frame",
                                                   "A.routine2", "A.after", "B.after", "A.gui", "B.gui"}));
}

TEST_F(LifecycleTest, NestedObjectsWakeDepthFirstAtSceneLoadUnlessInactive) {
    LoadSceneJson(R"({"objects": [
        {"name": "A", "components": [{"type": "Recorder"}], "children": [
            {"name": "B", "components": [{"type": "Recorder"}], "children": [
                {"name": "C", "components": [{"type": "Recorder"}]}]},
            {"name": "Off", "active": false, "components": [{"type": "Recorder"}], "children": [
                {"name": "UnderOff", "components": [{"type": "Recorder"}]}]},
            {"name": "D", "components": [{"type": "Recorder"}]}]}]})");
    // Just the first eight entries are compared, because the journal goes on with the first frame.
    // Off and UnderOff are missing between C and D: an inactive object holds back its whole
    // subtree but not its next sibling.
    const std::vector<std::string> wakes(Journal().begin(), Journal().begin() + 8);
    EXPECT_EQ(wakes, (std::vector<std::string>{"A.wake", "A.enable", "B.wake", "B.enable", "C.wake",
                                               "C.enable", "D.wake", "D.enable"}));
    Journal().clear();
    // Activating the parent wakes the subtree inside this call, parent first. No frame runs before
    // the journal is compared.
    ActiveScene().FindObject("A/Off")->SetActive(true);
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"Off.wake", "Off.enable", "UnderOff.wake", "UnderOff.enable"}));
}

TEST_F(LifecycleTest, ActivationWakesInsideTheCallAndFirstFrameRunsBeforeTheNextFrame) {
    engine::Scene& scene = EmptyScene();
    SceneObject* parent = scene.CreateObject("P");
    // The parent is made inactive before the child exists, so the child itself stays active and is
    // held back by its parent alone.
    parent->SetActive(false);
    SceneObject* child = scene.CreateObject("C", &parent->transform());
    child->AddComponent<Recorder>();
    EXPECT_TRUE(Journal().empty()) << "an inactive object does not wake";
    EXPECT_FALSE(child->ActiveInHierarchy());

    parent->SetActive(true);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"C.wake", "C.enable"}));
    Journal().clear();
    RunFrames(1);
    EXPECT_EQ(FrameJournal(), (std::vector<std::string>{"C.first", "C.frame", "C.after", "C.gui"}));

    Journal().clear();
    parent->SetActive(false);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"C.disable"}));
    RunFrames(1);
    // The unfiltered journal is compared here, so a fixed step reaching the inactive object would
    // fail the test too.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"C.disable"})) << "no callbacks while inactive";
}

TEST_F(LifecycleTest, DisabledBehaviourWakesButGetsNoFramesUntilEnabled) {
    engine::Scene& scene = EmptyScene();
    SceneObject* o = scene.CreateObject("D");
    o->SetActive(false);
    auto* r = o->AddComponent<Recorder>();
    // The component is added while its object is inactive, which leaves time to disable it before
    // it wakes. Activating the object then gives D.wake without D.enable, and SetEnabled(true)
    // brings the enable and the first frame later.
    r->SetEnabled(false);
    o->SetActive(true);
    RunFrames(2);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"D.wake"}));
    r->SetEnabled(true);
    RunFrames(1);
    EXPECT_EQ(FrameJournal(),
              (std::vector<std::string>{"D.wake", "D.enable", "D.first", "D.frame", "D.after", "D.gui"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndExpiresRefs) {
    engine::Scene& scene = EmptyScene();
    SceneObject* parent = scene.CreateObject("P");
    SceneObject* child = scene.CreateObject("C", &parent->transform());
    auto* recorder = child->AddComponent<Recorder>();
    Ref<SceneObject> parentRef(parent), childRef(child);
    Ref<Recorder> recorderRef(recorder);
    RunFrames(1);
    Journal().clear();

    // Destroying the parent takes the child and its component along at the end of the frame. From
    // then on the raw pointers dangle, so the checks after RunFrames go through the Refs, which
    // turn null.
    scene.Destroy(parent);
    EXPECT_TRUE(parentRef && childRef && recorderRef) << "still alive until the end of the frame";
    RunFrames(1);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(recorderRef);
    EXPECT_EQ(recorderRef.Get(), nullptr);
    // P carries no Recorder and writes nothing, so the last entry is the child's, coming after its
    // callbacks of the same frame.
    EXPECT_EQ(Journal().back(), "C.destroy");
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

TEST_F(LifecycleTest, AnObjectDestroyedBeforeItsFirstFrameLeavesTheOthersTheirs) {
    engine::Scene& scene = EmptyScene();
    Journal().clear();
    // Both wait for their first frame; one is gone before it comes.
    SceneObject* gone = scene.CreateObject("Gone");
    gone->AddComponent<Recorder>();
    scene.CreateObject("Kept")->AddComponent<Recorder>();
    scene.Destroy(gone);
    // Carries out the destroy at once instead of at the end of a frame, so Gone disappears while
    // both components still wait for their first frame. Kept must neither lose its call nor get it
    // twice.
    scene.ProcessDestroys();
    Journal().clear();
    RunFrames(1);
    EXPECT_EQ(FrameJournal(),
              (std::vector<std::string>{"Kept.first", "Kept.frame", "Kept.after", "Kept.gui"}));
}

TEST_F(LifecycleTest, DestroyingAComponentKeepsItsObject) {
    engine::Scene& scene = EmptyScene();
    SceneObject* o = scene.CreateObject("O");
    auto* r = o->AddComponent<Recorder>();
    Ref<Recorder> ref(r);
    // Destroying a component rather than an object: `o` stays valid, so it can still be asked for
    // the component and compared with what the scene finds by name.
    scene.Destroy(r);
    RunFrames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(scene.FindObject("O"), o);
}

TEST_F(LifecycleTest, SceneLoadExpiresEveryRefIntoTheOldScene) {
    engine::Scene& first =
        LoadSceneJson(R"({"objects": [{"name": "A", "components": [{"type": "Recorder"}]}]})", "first");
    Ref<SceneObject> a(first.FindObject("A"));
    Ref<Recorder> r(a->GetComponent<Recorder>());
    WriteContent("scenes/second.json", R"({"objects": [{"name": "B"}]})");
    // This only queues the load: the old scene and the Refs into it live on until RunFrames
    // reaches the frame boundary.
    Eng().LoadSceneFile(_dir / "content/scenes/second.json");
    EXPECT_TRUE(a) << "a load takes effect at the next frame boundary";
    RunFrames(1);
    EXPECT_FALSE(a);
    EXPECT_FALSE(r);
    // The scene is asked for anew, because `first` refers to the scene that the load has just
    // destroyed.
    EXPECT_NE(Eng().ActiveScene()->FindObject("B"), nullptr);
    EXPECT_NE(std::find(Journal().begin(), Journal().end(), "A.destroy"), Journal().end());
}

TEST_F(LifecycleTest, ComponentLookupsFollowActivityRules) {
    LoadSceneJson(R"({"objects": [
        {"name": "Root1", "children": [{"name": "Hidden", "active": false, "components": [{"type": "Recorder"}]}]},
        {"name": "Root2", "children": [{"name": "Shown", "components": [{"type": "Recorder"}]}]},
        {"name": "Root3", "components": [{"type": "Recorder"}]}]})");
    engine::Scene& scene = ActiveScene();
    SceneObject* root1 = scene.FindObject("Root1");
    SceneObject* hidden = scene.FindObject("Root1/Hidden");
    ASSERT_TRUE(root1 && hidden);
    // The search below one object defaults to including inactive ones, and passing false leaves
    // them out. The scene-wide search has the opposite default, so swapping one for the other
    // changes what is found.
    EXPECT_EQ(root1->GetComponentInChildren<Recorder>(), hidden->GetComponent<Recorder>())
        << "the descendant search includes inactive objects";
    EXPECT_EQ(root1->GetComponentInChildren<Recorder>(false), nullptr);
    auto found = scene.FindComponents<Recorder>();
    ASSERT_EQ(found.size(), 2u) << "the scene-wide search skips inactive objects";
    // Results follow the hierarchy, root by root, so Shown under Root2 comes before Root3, and
    // FindComponent returns the first of them.
    EXPECT_EQ(found[0]->Name(), "Shown");
    EXPECT_EQ(found[1]->Name(), "Root3");
    EXPECT_EQ(scene.FindComponent<Recorder>()->Name(), "Shown");
}

TEST_F(LifecycleTest, AnExceptionInACallbackIsLoggedWithItsTypeAndTheOthersStillRun) {
    struct Thrower : engine::Behaviour {
        void OnFrame() override { throw std::out_of_range("gate index 7"); }
    };
    engine::Scene& scene = EmptyScene();
    // T is created before R, so its exception comes first in the frame, and R.frame in the journal
    // shows that the loop over the callbacks went on.
    scene.CreateObject("T")->AddComponent<Thrower>();
    scene.CreateObject("R")->AddComponent<Recorder>();
    RunFrames(1);
    EXPECT_TRUE(_log.Contains(engine::LogLevel::Error, "std::out_of_range: gate index 7"));
    EXPECT_TRUE(_log.Contains(engine::LogLevel::Error, "OnFrame of T"));
    EXPECT_NE(std::find(Journal().begin(), Journal().end(), "R.frame"), Journal().end());
}

TEST_F(LifecycleTest, OverriddenCallbacksAreDetectedAtCompileTime) {
    struct OnlyFrame : engine::Behaviour {
        void OnFrame() override {}
    };
    constexpr uint32_t mask = engine::CallbacksOf<OnlyFrame>();
    // Equality, not a bit test: the callbacks that OnlyFrame merely inherits from Behaviour must
    // leave no bit in the mask. A mismatch stops the build, so there is nothing left to check at
    // run time.
    static_assert(mask == engine::callback::Frame);
    static_assert((engine::CallbacksOf<Recorder>() & engine::callback::PhysicsStep) != 0);
    SUCCEED();
}

}  // namespace
}  // namespace haul::test
