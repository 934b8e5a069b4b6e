/*
 * Checks the physics queries against distances, normals and points worked out by hand: sphere
 * casts, rays, overlaps, the filters by layer, trigger and distance, and the sliding move of a
 * sphere along walls. Each case puts a few colliders at known places in an empty scene and asks
 * the world directly, mostly without a step in between. That also pins down when a query sees a
 * change: a new or switched-off collider at once, a moved one only after a step or a sync.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics_world.h"
#include "platform/engine/physics/rigid_body.h"
#include "tests/platform/engine/expect_near.h"
#include "tests/support/engine_fixture.h"

namespace haul::test {
namespace {

using engine::BoxCollider;
using engine::CapsuleCollider;
using engine::Collider;
using engine::Ray;
using engine::RaycastHit;
using engine::SceneObject;
using engine::SphereCollider;
using engine::Vec3;

class PhysicsQueryTest : public EngineTest {
protected:
    void SetUp() override { EmptyScene(); }

    SceneObject* Make(const std::string& name, Vec3 position) {
        SceneObject* o = ActiveScene().CreateObject(name);
        o->transform().SetPosition(position);
        return o;
    }
    engine::PhysicsWorld& Physics() { return Eng().physics(); }
};

TEST_F(PhysicsQueryTest, SphereCastOfRadiusOneFindsWhatPassesWithinOneUnitUpToTheMaxDistanceOnItsLayers) {
    constexpr int kRopeHead = 8, kOther = 9;
    // The name has to be set before GetMask, which looks the layer up by it.
    Eng().layers().SetName(kRopeHead, "RopeHead");
    const uint32_t ropeHeads = Eng().layers().GetMask({"RopeHead"});
    const Ray ray{Vec3(0), Vec3(0, 0, 1)};
    // At the touch the centres are 0.5 + 1 = 1.5 apart, 1.4 of it sideways, which leaves sqrt(2.25
    // - 1.96) = 0.54 along the ray: 10 - 0.54 = 9.46.
    const float sphereDistance = 10 - std::sqrt(1.5f * 1.5f - 1.4f * 1.4f);  // centre 1.4 off, radii 0.5 + 1
    // The offsets lie on both sides of the limit. A sphere is met up to 1.5 from the ray, so 1.4
    // hits and 1.6 misses; the box's edge is 0.5 nearer than its centre, so the same offsets give
    // 0.9 and 1.1 against the radius of 1. The limits 8.6 and 8.4 enclose the distance 8.5 in the
    // same way. At the box edge the cast stops sqrt(1 - 0.81) = 0.44 before the face at 9.5.
    const struct {
        const char* name;
        bool box;      // else a sphere of radius 0.5
        float offset;  // of the collider's centre from the ray, along x; the centre is 10 along the ray
        float maxDistance;
        int layer;
        bool hit;
        float distance;
    } cases[] = {
        {"sphere 0.9 beside the ray", false, 1.4f, 100, kRopeHead, true, sphereDistance},
        {"sphere 1.1 beside the ray", false, 1.6f, 100, kRopeHead, false, 0},
        {"sphere on the ray", false, 0, 100, kRopeHead, true, 8.5f},
        {"sphere just within the max distance", false, 0, 8.6f, kRopeHead, true, 8.5f},
        {"sphere beyond the max distance", false, 0, 8.4f, kRopeHead, false, 0},
        {"sphere on another layer", false, 0, 100, kOther, false, 0},
        {"box edge 0.9 beside the ray", true, 1.4f, 100, kRopeHead, true, 9.5f - std::sqrt(1 - 0.81f)},
        {"box edge 1.1 beside the ray", true, 1.6f, 100, kRopeHead, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EmptyScene();
        SceneObject* head = Make("Head", Vec3(c.offset, 0, 10));
        head->SetLayer(c.layer);
        Collider* collider;
        if (c.box) {
            collider = head->AddComponent<BoxCollider>();
        } else {
            collider = head->AddComponent<SphereCollider>();
        }
        collider->IsTrigger = true;  // the rope head's collider is a trigger
        RaycastHit hit;
        ASSERT_EQ(Physics().SphereCast(ray, 1, c.maxDistance, hit, ropeHeads), c.hit);
        if (!c.hit) continue;
        EXPECT_EQ(hit.collider, collider);
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        // The point lies on the collider's surface, one radius from the sphere's centre at the hit, along the
        // normal.
        const Vec3 centre = ray.GetPoint(hit.distance);
        EXPECT_NEAR(glm::length(collider->ClosestPoint(hit.point) - hit.point), 0, 1e-4f);
        // The normal can be added without a factor because the cast radius is 1.
        ExpectNear(hit.point + hit.normal, centre);
    }
}

TEST_F(PhysicsQueryTest, RaycastDistancesAndNormalsPerShape) {
    const float s2 = std::sqrt(2.0f);
    const struct {
        const char* name;
        std::function<Collider*(SceneObject&)> make;  // on an object at (0, 0, 5)
        Ray ray;
        float distance;
        Vec3 normal;
    } cases[] = {
        {"sphere scaled by its parent",
         [](SceneObject& o) {
             // Scaling the parent also moves the child away from the parent's origin, so its
             // position is set again afterwards. The radius becomes 0.5 * 2 = 1 and the ray hits
             // at 5 - 1 = 4.
             o.transform().Parent()->SetLocalScale(Vec3(2));
             o.transform().SetPosition(Vec3(0, 0, 5));
             return o.AddComponent<SphereCollider>();
         },
         {Vec3(0), Vec3(0, 0, 1)},
         4,
         Vec3(0, 0, -1)},
        {"box turned 45 degrees",
         [](SceneObject& o) {
             // The box's corner points at the ray's start, sqrt(2) = 1.41 before the centre. At x
             // = 0.5 the face lies 0.5 further back, so the distance is 5 - 1.41 + 0.5 = 4.09.
             o.transform().SetEulerAngles(Vec3(0, 45, 0));
             auto* box = o.AddComponent<BoxCollider>();
             box->Size = Vec3(2);
             return box;
         },
         {Vec3(0.5f, 0, 0), Vec3(0, 0, 1)},
         5 - s2 + 0.5f,
         Vec3(1, 0, -1) / s2},
        {"box with a centre offset and a scale",
         [](SceneObject& o) {
             // The scale applies to the offset as well as to the size: the centre lies at 5 + 1 *
             // 2 = 7 and half the depth is 1, so the face is at 6.
             o.transform().SetLocalScale(Vec3(1, 1, 2));
             auto* box = o.AddComponent<BoxCollider>();
             box->Center = Vec3(0, 0, 1);
             return box;
         },
         {Vec3(0), Vec3(0, 0, 1)},
         6,
         Vec3(0, 0, -1)},
        {"capsule side",
         [](SceneObject& o) {
             // Direction 0 lays the capsule along x. Height 3 includes both caps of radius 0.5, so
             // the straight part ends at x = 1, just where the ray meets it at 5 - 0.5 = 4.5.
             auto* capsule = o.AddComponent<CapsuleCollider>();
             capsule->Height = 3;
             capsule->Direction = 0;
             return capsule;
         },
         {Vec3(1, 0, 0), Vec3(0, 0, 1)},
         4.5f,
         Vec3(0, 0, -1)},
        {"capsule cap, ray not unit length",
         [](SceneObject& o) {
             // The tip lies at x = 1.5, so the ray from x = 5 travels 3.5. The direction has
             // length 3, and the distance must still come out in world units.
             auto* capsule = o.AddComponent<CapsuleCollider>();
             capsule->Height = 3;
             capsule->Direction = 0;
             return capsule;
         },
         {Vec3(5, 0, 5), Vec3(-3, 0, 0)},
         3.5f,
         Vec3(1, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EmptyScene();
        SceneObject* parent = Make("Parent", Vec3(0));
        SceneObject* o = ActiveScene().CreateObject("Target", &parent->transform());
        o->transform().SetPosition(Vec3(0, 0, 5));
        Collider* collider = c.make(*o);
        RaycastHit hit;
        // No step has run since the collider was added, yet the fields set after AddComponent
        // already count, as the distances for Size and Height show.
        ASSERT_TRUE(Physics().Raycast(c.ray, 100, hit));
        EXPECT_EQ(hit.collider, collider);
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        ExpectNear(hit.normal, c.normal);
        ExpectNear(hit.point, c.ray.origin + glm::normalize(c.ray.direction) * c.distance);
    }
}

TEST_F(PhysicsQueryTest, RaycastReportsTheNearestHitThatItsFiltersAllow) {
    auto sphere = [&](const std::string& name, float z) {
        return Make(name, Vec3(0, 0, z))->AddComponent<SphereCollider>();
    };
    // Made far to near, so the nearest is not the first in any list.
    SphereCollider* far = sphere("Far", 30);
    SphereCollider* middle = sphere("Middle", 20);
    SphereCollider* near = sphere("Near", 10);
    SphereCollider* around = sphere("Around", 0);  // the ray starts inside it
    // Reaches to z = 2 around the ray's start. It is the closest collider throughout, yet no ray
    // below reports it, because a ray does not hit the shape it starts in.
    around->Radius = 2;
    middle->IsTrigger = true;
    near->object().SetLayer(engine::Layers::IgnoreRaycast);
    auto* body = middle->object().AddComponent<engine::RigidBody>();
    body->SetKinematic(true);

    const Ray ray{Vec3(0), Vec3(0, 0, 1)};
    RaycastHit hit;
    // Writes into the shared hit, so the checks on hit after a call refer to the latest call.
    auto nearest = [&](float maxDistance, uint32_t mask) -> std::string {
        return Physics().Raycast(ray, maxDistance, hit, mask) ? hit.collider->object().Name() : "none";
    };
    const uint32_t all = engine::PhysicsWorld::kAllLayers;
    EXPECT_EQ(nearest(100, all), "Near");
    EXPECT_EQ(nearest(100, engine::Layers::kDefaultRaycastLayers), "Middle") << "triggers are hit";
    EXPECT_EQ(hit.rigidbody, body);
    EXPECT_NEAR(hit.distance, 19.5f, 1e-4f);
    // The front of Middle is at 20 - 0.5 = 19.5, just beyond this limit of 19.
    EXPECT_EQ(nearest(19, engine::Layers::kDefaultRaycastLayers), "none");
    // Returns a reference to the setting. It is put back right after the check, since the later
    // ones expect Middle, a trigger, to be found.
    Physics().QueriesHitTriggers() = false;
    EXPECT_EQ(nearest(100, engine::Layers::kDefaultRaycastLayers), "Far");
    Physics().QueriesHitTriggers() = true;
    // Takes effect without a step or a sync, unlike the move further down.
    near->SetEnabled(false);
    EXPECT_EQ(nearest(100, all), "Middle");
    // Moved a moment ago, no step since: queries see the colliders where the last step left them, until
    // the transforms are synced.
    far->transform().SetPosition(Vec3(0, 0, 3));
    EXPECT_EQ(nearest(100, all), "Middle");
    Physics().SyncTransforms();
    EXPECT_EQ(nearest(100, all), "Far");
    EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);

    // OverlapSphere: everything touching, triggers included, in the order the colliders entered the world.
    near->SetEnabled(true);  // enters again, so now it is the last
    auto names = [&](float radius, uint32_t mask) {
        std::vector<std::string> out;
        for (Collider* c : Physics().OverlapSphere(Vec3(0, 0, 10), radius, mask))
            out.push_back(c->object().Name());
        return out;
    };
    EXPECT_EQ(names(0.1f, all), (std::vector<std::string>{"Near"}));
    // Distances from z = 10 to the surfaces: Middle 9.5, Around 8, and Far, now at z = 3, 6.5. The
    // radius 9.6 reaches all of them, and the result is not sorted by distance.
    EXPECT_EQ(names(9.6f, all), (std::vector<std::string>{"Far", "Middle", "Around", "Near"}));
    EXPECT_EQ(names(9.6f, engine::Layers::kDefaultRaycastLayers),
              (std::vector<std::string>{"Far", "Middle", "Around"}));
}

}  // namespace
}  // namespace haul::test

namespace haul::test {
namespace {

// Lines up three equal boxes across the path of a sphere moving along z, of which only the
// farthest is both solid and on the walls layer. A move that reaches the wall has therefore passed
// through the other two.
class PhysicsSlideTest : public EngineTest {
protected:
    void SetUp() override {
        EmptyScene();
        Eng().layers().SetName(kWalls, "Walls");
        // A wall 0.4 thick across z = 5, from x = -2 to 2; a trigger and a wall on another layer beside it.
        Box("Wall", Vec3(0, 0.5f, 5), Vec3(4, 1, 0.4f), kWalls, false);
        Box("Trigger", Vec3(0, 0.5f, 3), Vec3(4, 1, 0.4f), kWalls, true);
        Box("Elsewhere", Vec3(0, 0.5f, 1), Vec3(4, 1, 0.4f), 0, false);
    }
    // Sizes the collider itself and leaves the object's scale at 1, so the numbers passed in are
    // world units.
    void Box(const char* name, Vec3 at, Vec3 size, int layer, bool trigger) {
        SceneObject* o = ActiveScene().CreateObject(name);
        o->transform().SetPosition(at);
        o->SetLayer(layer);
        auto* box = o->AddComponent<BoxCollider>();
        box->Size = size;
        box->IsTrigger = trigger;
    }
    static constexpr int kWalls = 12;
};

TEST_F(PhysicsSlideTest, ASphereStopsAtSolidCollidersOnItsLayersAndSlidesAlongThem) {
    engine::PhysicsWorld& physics = Eng().physics();
    const uint32_t walls = Eng().layers().GetMask({"Walls"});
    // The wall's near face is at 5 - 0.2 = 4.8, so the sphere's centre stops at 4.5. The slantwise
    // move loses only its z part there and keeps x = 1. The move by (6, 0, 10) is at x = 2.7 when
    // z is 4.5, beyond the wall's end at 2 plus the radius 0.3, and goes on unhindered.
    const struct {
        const char* name;
        Vec3 motion;
        Vec3 expected;  // where the sphere of radius 0.3 from (0, 0.5, 0) ends
    } cases[] = {
        {"straight at the wall: stops at its face", Vec3(0, 0, 10), Vec3(0, 0.5f, 5 - 0.2f - 0.3f)},
        {"slantwise: slides along it", Vec3(1, 0, 10), Vec3(1, 0.5f, 5 - 0.2f - 0.3f)},
        {"past its end: goes round", Vec3(6, 0, 10), Vec3(6, 0.5f, 10)},
        {"short of it: the whole way", Vec3(0, 0, 2), Vec3(0, 0.5f, 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The sphere is a bare shape with no collider in the scene. The local variable named
        // physics does not hide the namespace here, because a name before :: is looked up only
        // among namespaces and types.
        const physics::WorldShape sphere = physics::WorldShape::Sphere(Vec3(0, 0.5f, 0), 0.3f);
        const Vec3 moved = physics.SlideMove(sphere, c.motion, walls);
        // SlideMove returns the displacement, not the end position, so the start is added. The
        // tolerance of 0.05 allows for a small gap to the wall.
        ExpectNear(Vec3(0, 0.5f, 0) + moved, c.expected, 0.05f);
    }
    // The trigger on the same layer and the wall on another layer are in nobody's way, and the candidates
    // come from the broadphase: only the wall is found.
    std::vector<physics::WorldShape> shapes;
    // The bounds enclose all three boxes, so it is the layer and the trigger flag that leave only
    // one, not the distance.
    physics.CollectSolidShapes(physics::Aabb{Vec3(-10), Vec3(10)}, walls, shapes);
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_NEAR(shapes[0].center.z, 5.0f, 1e-4f);
}

}  // namespace
}  // namespace haul::test
