// Two engines in one process, each stepping a scene of platform components, must not see each other: no list
// of cameras, renderers, bodies, ropes or tweens, no handle table, no log is shared.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/components/camera.h"
#include "platform/engine/components/light.h"
#include "platform/engine/components/mesh_renderer.h"
#include "platform/engine/engine.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics_world.h"
#include "platform/engine/physics/rigid_body.h"
#include "platform/render/frame_collector.h"
#include "platform/rope/rope.h"
#include "platform/tween/tween.h"
#include "tests/support/temp_dir.h"

namespace haul::test {
namespace {

using engine::Vec3;

// One engine with a scene of its own: a main camera at `cameraX`, a light, `renderers` boxes, a falling body
// with a rope hanging from a post, and a tween moving a marker to x = `tweenTo`.
struct World {
    std::unique_ptr<engine::Engine> engine;
    engine::LogCapture log;
    engine::Camera* camera = nullptr;
    engine::RigidBody* body = nullptr;
    rope::Rope* rope = nullptr;
    engine::Ref<engine::SceneObject> marker;
    tween::TweenHandle move;
    std::vector<engine::Ref<engine::SceneObject>> boxes;

    World(const std::filesystem::path& dir, const std::string& name, float cameraX, int renderers,
          float tweenTo) {
        engine::EngineOptions options;
        options.contentDir = dir;
        options.dataDir = dir / ("data-" + name);
        options.seed = 5;
        options.logToStderr = false;
        engine = std::make_unique<engine::Engine>(options);
        log.Attach(engine->log());
        engine->LoadSceneFile(dir / "empty.json");
        engine->Frame();
        engine::Scene& scene = *engine->ActiveScene();

        engine::SceneObject* eye = scene.CreateObject("Camera");
        eye->SetTag(engine::Camera::kMainTag);
        eye->transform().SetPosition(Vec3(cameraX, 5, -20));
        camera = eye->AddComponent<engine::Camera>();
        scene.CreateObject("Sun")->AddComponent<engine::Light>();
        for (int i = 0; i < renderers; ++i) {
            engine::SceneObject* box = scene.CreateObject("Box" + std::to_string(i));
            box->transform().SetPosition(Vec3(cameraX + static_cast<float>(i), 0, 0));
            box->AddComponent<engine::MeshRenderer>();
            boxes.emplace_back(box);
        }
        engine::SceneObject* ball = scene.CreateObject("Ball");
        ball->transform().SetPosition(Vec3(cameraX, 10, 0));
        ball->AddComponent<engine::SphereCollider>();
        body = ball->AddComponent<engine::RigidBody>();
        engine::SceneObject* post = scene.CreateObject("Post");
        post->transform().SetPosition(Vec3(cameraX, 12, 0));
        rope = post->AddComponent<rope::Rope>();
        rope->EndBody = body;
        rope->Rebuild();
        engine::SceneObject* m = scene.CreateObject("Marker");
        marker = m;
        move = tween::Move(m->transform(), Vec3(tweenTo, 0, 0), 0.5f).SetEase(tween::Ease::Linear);
    }
    engine::Scene& scene() { return *engine->ActiveScene(); }
};

class TwoEnginesTest : public ::testing::Test {
protected:
    TwoEnginesTest() { std::ofstream(dir / "empty.json") << R"({"objects": []})"; }
    TempDir dir;
};

TEST_F(TwoEnginesTest, EachSteppingItsOwnSceneSeesNothingOfTheOther) {
    World a(dir.Path(), "a", 0, 3, 4);
    World b(dir.Path(), "b", 100, 5, -4);
    // B's body is held: only A's falls, pulling on A's rope.
    b.body->SetKinematic(true);
    for (int i = 0; i < 60; ++i) {
        a.engine->Frame();
        b.engine->Frame();
    }

    struct Case {
        const char* name;
        World& world;
        World& other;
        size_t renderers;
        float markerX;
        bool falls;
    };
    const Case cases[] = {{"a", a, b, 3, 4, true}, {"b", b, a, 5, -4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Scene& scene = c.world.scene();
        EXPECT_EQ(engine::Camera::Main(scene), c.world.camera);
        EXPECT_EQ(engine::MeshRenderer::EnabledRenderers(scene).size(), c.renderers);
        ASSERT_NE(engine::Light::Main(scene), nullptr);
        EXPECT_EQ(&engine::Light::Main(scene)->scene(), &scene);

        render::FrameCollector collector;
        render::FrameData frame;
        render::CollectOptions options;
        options.cull = false;
        collector.Collect(*c.world.engine, options, frame);
        EXPECT_EQ(frame.stats.renderers, c.renderers);
        EXPECT_EQ(frame.view.position, c.world.camera->transform().Position());

        // Tweens: each engine's runner moved its own marker.
        EXPECT_NE(tween::TweenRunner::Find(*c.world.engine), tween::TweenRunner::Find(*c.other.engine));
        EXPECT_FLOAT_EQ(c.world.marker->transform().Position().x, c.markerX);

        // Bodies and ropes: each world stepped its own.
        const float height = c.world.body->Position().y;
        if (c.falls) {
            EXPECT_LT(height, 10.0f);
            EXPECT_GT(c.world.rope->Strain(), 0.0f);
        } else {
            EXPECT_FLOAT_EQ(height, 10.0f);
        }
        // Casts meet the engine's own colliders only.
        engine::RaycastHit hit;
        const Vec3 other = c.other.body->Position();
        EXPECT_FALSE(
            c.world.engine->physics().Raycast(engine::Ray{other + Vec3(0, 5, 0), Vec3(0, -1, 0)}, 20, hit))
            << "the other engine's ball is not in this world";
    }

    // Handles: the same slot in two tables names two objects; destroying one leaves the other.
    engine::Ref<engine::SceneObject> boxA = a.boxes[0], boxB = b.boxes[0];
    ASSERT_EQ(boxA.Id(), boxB.Id()) << "both scenes were built alike, so their first boxes share a slot";
    EXPECT_FALSE(boxA == boxB);
    EXPECT_EQ(&boxA->scene(), &a.scene());
    a.scene().Destroy(boxA.Get());
    a.engine->Frame();
    EXPECT_FALSE(boxA);
    EXPECT_TRUE(boxB) << "the other engine's object in the same slot lives on";

    // Logs: a warning of one engine reaches its own captures only.
    a.engine->log().Warning("only in a");
    EXPECT_TRUE(a.log.Contains(engine::LogLevel::Warning, "only in a"));
    EXPECT_FALSE(b.log.Contains(engine::LogLevel::Warning, "only in a"));

    // One engine goes; the other keeps stepping its scene, with its tween handle still its own.
    const tween::TweenHandle handleOfA = a.move;
    a.engine.reset();
    EXPECT_FALSE(handleOfA.IsActive());
    b.engine->Frame();
    EXPECT_TRUE(boxB);
    EXPECT_EQ(engine::MeshRenderer::EnabledRenderers(b.scene()).size(), 5u);
}

}  // namespace
}  // namespace haul::test
