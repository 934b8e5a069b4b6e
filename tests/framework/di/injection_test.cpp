/*
 * Exercises the container that wires components when a scene starts: scenes written as JSON are
 * loaded, and the slots of a probe component are then inspected. The container keeps an ordered
 * list of entries, In slots are matched against it by exact type, and Get, GetChild and Find slots
 * search the objects instead. The probe also writes its two start phases into a shared call list,
 * which shows their order across components. Further tests cover components that wake late, a
 * scene change and a scene with no container.
 */
#include <gtest/gtest.h>

#include "framework/di/injected_mono.h"
#include "framework/di/mono_di.h"
#include "framework/flow/scene_progression.h"
#include "framework/runtime/wait_system.h"
#include "framework/services/analytics.h"
#include "framework/signals/signal_bus.h"
#include "platform/engine/components/camera.h"
#include "platform/engine/components/field_traits.h"
#include "tests/framework/framework_fixture.h"

namespace haul::test {
namespace {

using framework::Find;
using framework::Get;
using framework::GetChild;
using framework::In;
using framework::InjectedMono;
using framework::SingleMono;

// One list for the whole process, so calls from an earlier test would still be in it if the
// fixture did not clear it.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// Services: a base class and a subclass, as the rope handlers are.
class Service : public engine::Behaviour {
    HAUL_COMPONENT(Service, engine::Behaviour);

public:
    std::string Tag;
    template <class B>
    static void Reflect(B& type) {
        // Lets the scene JSON set Tag, which is how the tests tell two entries of the same type
        // apart.
        type.Field("Tag", &Service::Tag);
    }
};
class SpecialService : public Service {
    HAUL_COMPONENT(SpecialService, Service);
};
// Unlike Service, this is found on scene roots outside the container's object as well, because it
// derives from SingleMono.
class Global : public SingleMono {
    HAUL_COMPONENT(Global, SingleMono);

public:
    std::string Tag;
    template <class B>
    static void Reflect(B& type) {
        type.Field("Tag", &Global::Tag);
    }
};
class Part : public engine::Behaviour {
    HAUL_COMPONENT(Part, engine::Behaviour);
};

// Probe with one slot of each kind beside those it inherits. It changes nothing in the scene, so
// whatever its slots hold was put there by injection.
class Client : public InjectedMono {
    HAUL_COMPONENT(Client, InjectedMono);

public:
    In<Service> service;
    In<SpecialService> special;
    In<Global> global;
    Get<Part> ownPart;
    GetChild<Part> childPart;
    Find<Part> anyPart;
    // Both flags start true, so a false one proves that OnSyncStart ran and met an empty cache.
    bool transformSetAtSyncStart = true;
    bool cameraSetAtSyncStart = true;

    // Inside this class SignalBus, WaitSystem and Camera name inherited slots, so the types of the
    // same name need their namespace in the return types.
    framework::SignalBus* Bus() const { return SignalBus.Get(); }
    framework::SceneProgression* Progression() const { return _sceneProgression.Get(); }
    framework::WaitSystem* Waits() const { return WaitSystem.Get(); }
    engine::Camera* CachedCamera() const { return Camera.Get(); }

    // Samples the caches at the moment of the call, since they may be filled by the time a test
    // can look.
    void OnSyncStart() override {
        Calls().push_back(Name() + ".start");
        transformSetAtSyncStart = Transform() != nullptr;
        cameraSetAtSyncStart = static_cast<bool>(Camera);
    }
    void OnSyncAfterStart() override { Calls().push_back(Name() + ".after"); }
};

class InjectionTest : public FrameworkTest {
protected:
    InjectionTest() {
        // The engine is set up per test, but the call list is static and has to be emptied by
        // hand.
        Calls().clear();
        auto& c = Eng().components();
        // The names given here are the ones the scene JSON uses as "type", so registration has to
        // come before a scene is loaded.
        c.Register<Service>("Service");
        c.Register<SpecialService>("SpecialService");
        c.Register<Global>("Global");
        c.Register<Part>("Part");
        c.Register<Client>("Client");
    }
    Client* ClientAt(const std::string& path) {
        return ActiveScene().FindObject(path)->GetComponent<Client>();
    }
};

TEST_F(InjectionTest, InMatchesTheExactTypeAndTheFirstEntryWins) {
    // The plain Service sits on a child, behind two SpecialServices on the parent. If subclasses
    // were accepted, the base slot could hold special-1 instead of plain. The two Globals sit on
    // separate roots to show that the order of the roots decides.
    LoadSceneJson(R"({"objects": [
        {"name": "System", "components": [{"type": "MonoDI"}, {"type": "WaitSystem"},
            {"type": "SpecialService", "Tag": "special-1"}, {"type": "SpecialService", "Tag": "special-2"}],
         "children": [{"name": "Services", "components": [{"type": "Service", "Tag": "plain"}]}]},
        {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
        {"name": "Globals", "components": [{"type": "Global", "Tag": "global-1"}]},
        {"name": "Globals2", "components": [{"type": "Global", "Tag": "global-2"}]},
        {"name": "Player", "components": [{"type": "Client"}]}]})");
    Client* client = ClientAt("Player");
    ASSERT_TRUE(client->service) << "a slot of the base type takes only an entry of exactly that type";
    EXPECT_EQ(client->service->Tag, "plain");
    EXPECT_EQ(client->special->Tag, "special-1") << "the earlier entry of the list fills every matching slot";
    EXPECT_EQ(client->global->Tag, "global-1") << "scene-wide SingleMonos, root by root";
    EXPECT_NE(client->Bus(), nullptr);
    EXPECT_EQ(client->Waits(), ActiveScene().FindObject("System")->GetComponent<framework::WaitSystem>());
    EXPECT_EQ(client->Bus(), framework::MonoDI::Instance(ActiveScene())->Bus());
    EXPECT_NE(client->CachedCamera(), nullptr);
    EXPECT_EQ(client->Transform(), &client->transform());
}

TEST_F(InjectionTest, ASubclassEntryNeverFillsABaseSlot) {
    // With a SpecialService as the sole candidate, the base slot stays empty; there is no fallback
    // to a derived type.
    LoadSceneJson(R"({"objects": [
        {"name": "System", "components": [{"type": "MonoDI"}, {"type": "SpecialService"}]},
        {"name": "Player", "components": [{"type": "Client"}]}]})");
    Client* client = ClientAt("Player");
    EXPECT_FALSE(client->service);
    EXPECT_TRUE(client->special);
}

// A subclass of the level progression: no level progression of exactly that type.
class OtherProgression : public framework::SceneProgression {
    HAUL_COMPONENT(OtherProgression, framework::SceneProgression);
};

TEST_F(InjectionTest, TheBaseSlotOfTheLevelProgressionTakesOnlyTheTypeRegisteredUnderItsName) {
    Eng().components().Register<OtherProgression>("OtherProgression");
    // The second case puts another service in front, so the match cannot rest on position. The
    // third has a subclass as the sole candidate, which must leave the slot empty just as having
    // none does.
    const struct {
        const char* name;
        const char* services;
        bool filled;
    } cases[] = {
        {"the level progression", R"({"type": "SceneProgression"})", true},
        {"after another service", R"({"type": "Service"}, {"type": "SceneProgression"})", true},
        {"a subclass of it", R"({"type": "OtherProgression"})", false},
        {"none", R"({"type": "Service"})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoadSceneJson(std::string(R"({"objects": [{"name": "System", "components": [{"type": "MonoDI"}, )") +
                      c.services + R"(]}, {"name": "Player", "components": [{"type": "Client"}]}]})");
        framework::SceneProgression* progression = ClientAt("Player")->Progression();
        EXPECT_EQ(progression != nullptr, c.filled);
        if (progression) {
            EXPECT_EQ(progression,
                      ActiveScene().FindObject("System")->GetComponent<framework::SceneProgression>());
        }
    }
}

TEST_F(InjectionTest, TheStartPassRunsEveryFirstPhaseBeforeAnySecondPhase) {
    // A and B are separate roots. A.after standing behind B.start means that a component's second
    // phase can rely on the first phase of the others having run.
    LoadSceneJson(R"({"objects": [
        {"name": "System", "components": [{"type": "MonoDI"}]},
        {"name": "A", "components": [{"type": "Client"}]},
        {"name": "B", "components": [{"type": "Client"}]}]})");
    EXPECT_EQ(Calls(), (std::vector<std::string>{"A.start", "B.start", "A.after", "B.after"}));
}

TEST_F(InjectionTest, ALateWakerIsFilledAndStartedWithinItsWakeBeforeItsTransformIsCached) {
    LoadSceneJson(R"({"objects": [
        {"name": "System", "components": [{"type": "MonoDI"}, {"type": "Service"}]},
        {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
        {"name": "Late", "active": false, "components": [{"type": "Client"}]}]})");
    // Late is inactive during the load, so the scene's start pass leaves it out and neither phase
    // has run.
    EXPECT_TRUE(Calls().empty());
    engine::SceneObject* late = ActiveScene().FindObject("Late");
    // Both phases run inside this call; no frame passes before the list is checked.
    late->SetActive(true);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Late.start", "Late.after"}));
    Client* client = late->GetComponent<Client>();
    EXPECT_TRUE(client->service);
    // A late waker's OnSyncStart cannot use Transform or Camera: both are still empty there and
    // are set by the time SetActive returns. Code that needs them in the first phase works in the
    // scene's start pass at best, not here.
    EXPECT_FALSE(client->transformSetAtSyncStart);
    EXPECT_FALSE(client->cameraSetAtSyncStart);
    EXPECT_NE(client->Transform(), nullptr);
    EXPECT_NE(client->CachedCamera(), nullptr);
}

TEST_F(InjectionTest, AnInactiveSingleMonoIsNotOffered) {
    LoadSceneJson(R"({"objects": [
        {"name": "System", "components": [{"type": "MonoDI"}]},
        {"name": "Off", "active": false, "components": [{"type": "Global"}]},
        {"name": "Player", "components": [{"type": "Client"}]}]})");
    // Player was injected while Off was inactive. Waking Off afterwards does not go back and fill
    // the slot.
    ActiveScene().FindObject("Off")->SetActive(true);
    EXPECT_FALSE(ClientAt("Player")->global);
}

TEST_F(InjectionTest, GetChildSeesInactiveChildrenFindDoesNotAndBothOverwriteWithEmpty) {
    // The one Part is on an inactive child, which separates the three searches: GetChild finds it,
    // Find skips inactive objects, and Get looks on Player itself, which has none.
    LoadSceneJson(R"({"objects": [
        {"name": "System", "components": [{"type": "MonoDI"}]},
        {"name": "Player", "components": [{"type": "Client"}],
         "children": [{"name": "Hidden", "active": false, "components": [{"type": "Part"}]}]}]})");
    Client* client = ClientAt("Player");
    EXPECT_TRUE(client->childPart);
    EXPECT_FALSE(client->anyPart);
    EXPECT_FALSE(client->ownPart);

    // A second injection with nothing to find empties Get/GetChild/Find, keeps In.
    engine::Scene& scene = ActiveScene();
    // A frame runs after the destroy, so the second injection searches a scene without Hidden.
    scene.Destroy(scene.FindObject("Player/Hidden"));
    RunFrames(1);
    // Injects by hand with the container's own list, the same entries the first injection used.
    framework::GeneralInstaller().Inject(*client,
                                         framework::MonoDI::Instance(ActiveScene())->InjectionList());
    // childPart was set before, so an empty slot here means the failed search overwrote it. Had
    // the old value been kept, the slot would refer to a destroyed component.
    EXPECT_FALSE(client->childPart);
    EXPECT_TRUE(client->Bus());
}

TEST_F(InjectionTest, ASingleMonoBelowTheContainerIsReportedOnceAndStillInjected) {
    // Wrong lies below the container's object, so its Global is met twice: in the walk of the
    // hierarchy and in the scene-wide search for SingleMonos.
    LoadSceneJson(R"({"objects": [
        {"name": "System", "components": [{"type": "MonoDI"}], "children": [
            {"name": "Wrong", "components": [{"type": "Global", "Tag": "inside"}]}]},
        {"name": "P1", "components": [{"type": "Client"}]},
        {"name": "P2", "components": [{"type": "Client"}]}]})");
    // Two clients are injected but one error is logged, so the report does not repeat per client.
    EXPECT_EQ(_log.Count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(_log.Contains(engine::LogLevel::Error, "SingleMono"));
    EXPECT_EQ(ClientAt("P2")->global->Tag, "inside");
    // Counts list entries, not components: the single Global yields two. Both lead to the same
    // component, so the slot's value does not depend on which one matches first.
    size_t globals = 0;
    for (const auto& e : framework::MonoDI::Instance(ActiveScene())->InjectionList())
        globals += e.type == engine::TypeIdOf<Global>();
    EXPECT_EQ(globals, 2u) << "listed from the hierarchy and again scene-wide";
}

TEST_F(InjectionTest, EachSceneGetsANewContainerAndBus) {
    const char* scene = R"({"objects": [
        {"name": "System", "components": [{"type": "MonoDI"}]},
        {"name": "P", "components": [{"type": "Client"}]}]})";
    LoadSceneJson(scene, "one");
    // A Ref turns empty when its target is destroyed, so it can be tested after the scene change,
    // where a raw pointer would dangle.
    engine::Ref<framework::MonoDI> firstContainer(framework::MonoDI::Instance(ActiveScene()));
    LoadSceneJson(scene, "two");
    EXPECT_FALSE(firstContainer);
    Client* client = ClientAt("P");
    EXPECT_EQ(client->Bus(), framework::MonoDI::Instance(ActiveScene())->Bus());
    EXPECT_TRUE(framework::MonoDI::Instance(ActiveScene())->WasStart());
}

TEST_F(InjectionTest, WithoutAContainerComponentsStayUnwiredAndTheSceneIsNamed) {
    // With no container the slot stays empty and a warning is logged, so a component in such a
    // scene must expect a null bus.
    LoadSceneJson(R"({"objects": [{"name": "P", "components": [{"type": "Client"}]}]})", "bare");
    EXPECT_FALSE(ClientAt("P")->Bus());
    EXPECT_TRUE(_log.Contains(engine::LogLevel::Warning, "no active MonoDI"));
}

}  // namespace
}  // namespace haul::test
