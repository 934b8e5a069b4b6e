/*
 * Runs the physics world in fixed steps and checks which trigger contacts reach the components,
 * and in what order. The colliding objects carry a ContactLog, whose callback appends to one
 * shared list; Step clears that list, runs a frame and returns what was added. The tests move or
 * switch colliders between steps, so the expected calls follow from what overlaps now and what
 * overlapped before. A contact is told once, when it starts, needs a trigger and a rigid body, and
 * is heard on both sides.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/components/field_traits.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics_world.h"
#include "platform/engine/physics/rigid_body.h"
#include "tests/support/engine_fixture.h"

namespace haul::test {
namespace {

using engine::BoxCollider;
using engine::Collider;
using engine::RigidBody;
using engine::SceneObject;
using engine::SphereCollider;
using engine::Vec3;
using Calls = std::vector<std::string>;

// "<receiver object><<other collider's object>" for every OnTriggerEnter, in call order.
Calls& Heard() {
    // One list serves all the logs, so calls on different objects keep their order relative to
    // each other. Being static, it outlives a test, which is why SetUp clears it.
    static Calls heard;
    return heard;
}

class ContactLog : public engine::Behaviour {
    HAUL_COMPONENT(ContactLog, engine::Behaviour);

public:
    std::function<void(Collider&)> react;
    void OnTriggerEnter(Collider& other) override {
        // The entry is written before react runs, so a callback that throws or switches something
        // off still shows in the list.
        Heard().push_back(object().Name() + "<" + other.object().Name());
        if (react) react(other);
    }
};

class PhysicsTriggerTest : public EngineTest {
protected:
    void SetUp() override {
        Heard().clear();
        EmptyScene();
    }

    // The position is set after parenting and is in world space: a hand made at x = 4 under a body
    // at x = 6 keeps an offset of -2, and stands at 0 once the body is at 2.
    SceneObject* Make(const std::string& name, Vec3 position, engine::Transform* parent = nullptr) {
        SceneObject* o = ActiveScene().CreateObject(name, parent);
        o->transform().SetPosition(position);
        o->AddComponent<ContactLog>();
        return o;
    }
    // A trigger zone: a static 2x2x2 trigger box.
    BoxCollider* Zone(const std::string& name, Vec3 position) {
        // Size is the full edge length, so the box reaches 1 to each side of its position.
        auto* box = Make(name, position)->AddComponent<BoxCollider>();
        box->Size = Vec3(2);
        box->IsTrigger = true;
        return box;
    }
    // A kinematic body with a sphere of radius 0.5.
    RigidBody* Mover(const std::string& name, Vec3 position, engine::Transform* parent = nullptr) {
        // Against a Zone at the origin, contact along one axis begins once the centre is closer
        // than 1 + 0.5 = 1.5.
        SceneObject* o = Make(name, position, parent);
        auto* body = o->AddComponent<RigidBody>();
        body->SetKinematic(true);
        o->AddComponent<SphereCollider>();
        return body;
    }
    // Exactly one fixed step per call: the frame time equals the fixed step.
    Calls Step() {
        // Cleared first so that the result holds this step's calls alone; it is returned as a
        // copy, which a later clear does not touch.
        Heard().clear();
        Eng().Frame(0.02);
        return Heard();
    }
};

// ContactLog hears starts alone, so staying inside and leaving both show as an empty list. The
// step taken outside the zone is needed: it ends the contact, and that makes the next overlap a
// new start.
TEST_F(PhysicsTriggerTest, EnterFiresOncePerContactStartOnBothObjectsAndAgainAfterReentering) {
    Zone("Zone", Vec3(0));
    RigidBody* mover = Mover("Mover", Vec3(5, 0, 0));
    EXPECT_EQ(Step(), Calls{});

    mover->MovePosition(Vec3(0.5f, 0, 0));
    EXPECT_EQ(Step(), (Calls{"Zone<Mover", "Mover<Zone"}));
    mover->MovePosition(Vec3(-0.5f, 0, 0));  // still inside
    EXPECT_EQ(Step(), Calls{});
    EXPECT_EQ(Step(), Calls{});

    mover->MovePosition(Vec3(5, 0, 0));
    EXPECT_EQ(Step(), Calls{});
    // Moved by its transform this time, as a tween would: the next step reads it from there.
    mover->transform().SetPosition(Vec3(0, 1.2f, 0));
    // The sphere's lowest point is at 1.2 - 0.5 = 0.7, below the zone's top at 1, so the two
    // overlap.
    EXPECT_EQ(Step(), (Calls{"Zone<Mover", "Mover<Zone"}));
}

TEST_F(PhysicsTriggerTest, ContactsNeedATriggerAndARigidBodyOnOneSide) {
    // None leaves the object without a RigidBody, which makes its collider static.
    enum Body { None, Kinematic, Dynamic };
    const struct {
        const char* name;
        bool aTrigger;
        Body aBody;
        bool bTrigger;
        Body bBody;
        bool contact;
    } cases[] = {
        {"trigger and static collider", true, None, false, None, false},
        {"two static triggers", true, None, true, None, false},
        {"trigger and kinematic body", true, None, false, Kinematic, true},
        {"trigger and dynamic body", true, None, false, Dynamic, true},
        {"trigger on a body and static collider", true, Kinematic, false, None, true},
        {"trigger and trigger on a body", true, None, true, Kinematic, true},
        {"two solid colliders on bodies", false, Kinematic, false, Dynamic, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EmptyScene();
        auto make = [&](const char* name, float x, bool trigger, Body body) {
            SceneObject* o = Make(name, Vec3(x, 0, 0));
            if (body != None) {
                auto* rb = o->AddComponent<RigidBody>();
                rb->SetKinematic(body == Kinematic);
                rb->UseGravity = false;
            }
            o->AddComponent<SphereCollider>()->IsTrigger = trigger;
        };
        // The centres are 0.6 apart and the radii add up to 1, so the pair overlaps in each case
        // and the outcome rests on the trigger flags and bodies.
        make("A", 0, c.aTrigger, c.aBody);
        make("B", 0.6f, c.bTrigger, c.bBody);
        Calls heard = Step();
        // One contact gives one call per object, hence two; their order is not checked here.
        EXPECT_EQ(heard.size(), c.contact ? 2u : 0u) << ::testing::PrintToString(heard);
    }
}

TEST_F(PhysicsTriggerTest, DisabledCollidersAndInactiveObjectsGetNoContactAndComingBackIsANewStart) {
    struct Scene {
        BoxCollider* zone;
        RigidBody* mover;
        SceneObject* moverParent;
    };
    // Each entry takes one side out by a different switch. With the rigid body disabled both
    // colliders stay enabled, but neither side has a working body left, so there is nothing to
    // make a contact.
    const struct {
        const char* name;
        std::function<void(Scene&, bool)> set;  // false: take out, true: bring back
    } cases[] = {
        {"zone collider disabled", [](Scene& s, bool on) { s.zone->SetEnabled(on); }},
        {"zone object inactive", [](Scene& s, bool on) { s.zone->object().SetActive(on); }},
        {"mover collider disabled",
         [](Scene& s, bool on) { s.mover->object().GetComponent<Collider>()->SetEnabled(on); }},
        {"mover's parent inactive", [](Scene& s, bool on) { s.moverParent->SetActive(on); }},
        {"mover's rigid body disabled (both sides static)",
         [](Scene& s, bool on) { s.mover->SetEnabled(on); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EmptyScene();
        Scene s;
        s.zone = Zone("Zone", Vec3(0));
        s.moverParent = ActiveScene().CreateObject("Parent");
        s.mover = Mover("Mover", Vec3(5, 0, 0), &s.moverParent->transform());

        // Taken out while still at x = 5 and moved onto the zone afterwards, so no contact can
        // have started before the first check.
        c.set(s, false);
        s.mover->transform().SetPosition(Vec3(0));
        EXPECT_EQ(Step(), Calls{}) << "out of the world while overlapping";
        c.set(s, true);
        EXPECT_EQ(Step(), (Calls{"Zone<Mover", "Mover<Zone"})) << "back in: a contact start";
        EXPECT_EQ(Step(), Calls{});
        // The second round begins from a live contact. If that contact were merely paused while
        // one side is out, coming back would count as staying inside and give no call.
        c.set(s, false);
        EXPECT_EQ(Step(), Calls{});
        c.set(s, true);
        EXPECT_EQ(Step(), (Calls{"Zone<Mover", "Mover<Zone"})) << "leaving dropped the contact at once";
    }
}

TEST_F(PhysicsTriggerTest, DispatchSurvivesCallbacksThatSwitchOffDeactivateDestroyOrThrow) {
    BoxCollider* zone = Zone("Zone", Vec3(0));
    // Some movers overlap each other too, but their spheres are not triggers, so the contacts
    // heard are those with the zone.
    RigidBody* a = Mover("A", Vec3(0, 0, 0.5f));
    RigidBody* b = Mover("B", Vec3(0, 0, -0.5f));
    RigidBody* c = Mover("C", Vec3(0.5f, 0, 0));
    RigidBody* d = Mover("D", Vec3(-0.5f, 0, 0));
    RigidBody* e = Mover("E", Vec3(0, 0.5f, 0));
    // All five start touching the zone in the same step; the zone hears them in the order they entered the
    // world. Hearing A, it deactivates B's object and switches C's collider off; D throws; E is destroyed by
    // A's own callback, which only takes effect at the end of the frame.
    zone->GetComponent<ContactLog>()->react = [&](Collider& other) {
        if (other.object().Name() == "A") {
            b->object().SetActive(false);
            c->GetComponent<Collider>()->SetEnabled(false);
        }
    };
    a->GetComponent<ContactLog>()->react = [&](Collider&) { ActiveScene().Destroy(&e->object()); };
    d->GetComponent<ContactLog>()->react = [](Collider&) { throw std::runtime_error("boom"); };

    // B and C drop out although their contacts began in this same step: a pair is checked again
    // before it is handed out. D's exception is caught and logged, so E still gets its turn.
    EXPECT_EQ(Step(), (Calls{"Zone<A", "A<Zone", "Zone<D", "D<Zone", "Zone<E", "E<Zone"}));
    Calls errors = _log.Texts(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("OnTriggerEnter of D"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("boom"), std::string::npos) << errors[0];
    // A and D still overlap the zone, so their contacts go on without a new start.
    EXPECT_EQ(Step(), Calls{});
    EXPECT_EQ(ActiveScene().FindObject("E"), nullptr);

    // A contact whose collider goes off between the step and the dispatch is not handed out.
    zone->SetEnabled(false);
    zone->SetEnabled(true);
    Heard().clear();
    // Driving the world directly, not through a frame, opens a gap between finding contacts and
    // handing them out, in which a collider can be switched off.
    Eng().physics().Step(0.02f);
    EXPECT_EQ(Eng().physics().PendingContactCount(), 2u);  // A and D again, the zone having come back
    a->GetComponent<Collider>()->SetEnabled(false);
    Eng().physics().DispatchContacts();
    EXPECT_EQ(Heard(), (Calls{"Zone<D", "D<Zone"}));
}

TEST_F(PhysicsTriggerTest, ChildCollidersBelongToTheBodyAndItsObjectHearsTheirContacts) {
    Zone("Zone", Vec3(0));
    RigidBody* body = Mover("Body", Vec3(6, 0, 0));
    // A trigger on a child: part of the body, so it never touches the body's own sphere.
    SceneObject* hand = Make("Hand", Vec3(4, 0, 0), &body->transform());
    hand->AddComponent<SphereCollider>()->IsTrigger = true;
    ASSERT_EQ(hand->GetComponent<Collider>()->AttachedRigidBody(), body);
    EXPECT_EQ(Step(), Calls{});

    body->MovePosition(Vec3(2, 0, 0));  // the hand reaches the zone, the body's own sphere does not
    // One contact gives three calls: the zone hears the collider's own object, while both the hand
    // and the body's object hear the zone. The body's sphere ends at 2 - 0.5 = 1.5, clear of the
    // zone's face at 1.
    EXPECT_EQ(Step(), (Calls{"Zone<Hand", "Hand<Zone", "Body<Zone"}));
    EXPECT_EQ(hand->transform().Position(), Vec3(0));
}

TEST_F(PhysicsTriggerTest, ScenesAuthorBodiesAndCollidersByTheirTypeAndFieldNames) {
    // The scene text names ContactLog, so the type must be registered before the text is loaded.
    Eng().components().Register<ContactLog>("ContactLog");
    engine::Scene& scene = LoadSceneJson(R"({"objects": [
        {"name": "Gate", "transform": {"position": [0, 0, 5]}, "components": [
            {"type": "ContactLog"},
            {"type": "BoxCollider", "IsTrigger": true, "Size": [4, 2, 1], "Center": [0, 1, 0]}]},
        {"name": "Leader", "components": [
            {"type": "ContactLog"},
            {"type": "RigidBody", "IsKinematic": true, "UseGravity": false, "Mass": 2, "Drag": 0.5,
             "AngularDrag": 1, "Constraints": 112},
            {"type": "CapsuleCollider", "Radius": 0.4, "Height": 1.8, "Direction": 1}]}]})");
    auto* body = scene.FindObject("Leader")->GetComponent<RigidBody>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_EQ(body->Constraints, engine::RigidbodyConstraints::FreezeRotation);
    EXPECT_FLOAT_EQ(body->Mass, 2);
    auto* gate = scene.FindObject("Gate")->GetComponent<BoxCollider>();
    ASSERT_NE(gate, nullptr);
    EXPECT_TRUE(gate->IsInWorld()) << "woken with the scene";
    // Position plus Center plus half the Size: x 0 + 0 + 2, y 0 + 1 + 1, z 5 + 0 + 0.5.
    EXPECT_EQ(gate->WorldBounds().max, Vec3(2, 2, 5.5f));

    // At x = 1.5 the capsule of radius 0.4 spans 1.1 to 1.9, inside the gate's edge at 2. The
    // calls also depend on the trigger flag and the body having been read from the text.
    body->MovePosition(Vec3(1.5f, 0, 5));
    EXPECT_EQ(Step(), (Calls{"Gate<Leader", "Leader<Gate"}));
}

}  // namespace
}  // namespace haul::test
