/*
 * Builds small scenes in code and checks the flat lists the frame collector makes of them: opaque
 * batches with their instances, shadow casters, blended draws, tubes, particles and texts. The
 * fixture loads a camera and a light, and tests add objects, run frames where something has to
 * move first, and then collect. Batches refer to ranges of one shared instance list, so counts and
 * offsets are checked together. Each collection refills the same frame, so a reference from an
 * earlier one shows the newest result.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/components/animator.h"
#include "platform/engine/components/camera.h"
#include "platform/engine/components/font.h"
#include "platform/engine/components/light.h"
#include "platform/engine/components/mesh_renderer.h"
#include "platform/engine/components/particle_system.h"
#include "platform/engine/components/world_text.h"
#include "platform/engine/objects/scene_object.h"
#include "platform/render/frame_collector.h"
#include "tests/platform/render/render_fixture.h"

namespace haul::test {
namespace {

using engine::Vec3;
using render::FrameData;
using render::MeshId;

class FrameCollectorTest : public RenderTest {
protected:
    // The camera stands at (0, 10, -10) and looks 40 degrees down towards +z, so objects near the
    // ground at small positive z are in view. The positions in the tests depend on this placement.
    FrameCollectorTest() {
        LoadSceneJson(R"({"objects": [
            {"name": "Camera", "tag": "MainCamera", "transform": {"position": [0, 10, -10], "rotation": [40, 0, 0]},
             "components": [{"type": "Camera"}]},
            {"name": "Sun", "transform": {"rotation": [50, 30, 0]}, "components": [{"type": "Light"}]}
        ]})");
    }

    // A null material name leaves SharedMaterial null, which is how a test asks for the default
    // material. With `animated` set the object also gets an Animator, and in these tests that is
    // what gives a capsule its arms.
    engine::SceneObject* Add(const std::string& name, engine::MeshKind kind, const char* material,
                             Vec3 position, bool animated = false) {
        auto* o = Eng().ActiveScene()->CreateObject(name);
        o->transform().SetPosition(position);
        auto* r = o->AddComponent<engine::MeshRenderer>();
        r->Mesh = kind;
        r->SharedMaterial = material ? Eng().resources().Load<engine::Material>(material) : nullptr;
        if (animated) o->AddComponent<engine::Animator>();
        return o;
    }

    // The returned reference is to the member _frame, so a second call overwrites what the first
    // returned. Finish the checks on one result before collecting again.
    FrameData& Collect(render::CollectOptions options = {}) {
        _collector.Collect(Eng(), options, _frame);
        return _frame;
    }

    // Adds up instances over all matching opaque batches, so the result does not depend on how
    // they are split; the number of batches has to be checked separately. A null material matches
    // only batches that have none. Blended draws are not counted.
    uint32_t CountOf(const FrameData& f, MeshId mesh, const char* material) {
        uint32_t n = 0;
        for (const auto& b : f.opaque)
            if (b.mesh == mesh && (material ? b.material && b.material->Name() == material : !b.material))
                n += b.count;
        return n;
    }

    // Used for every collection of a test, so anything left over from the previous frame would
    // show up in the next one's counts.
    render::FrameCollector _collector;
    FrameData _frame;
};

// 30 allies, 20 enemies, 5 crates and 1 sphere make 56 renderers. The 20 arms come on top as
// instances, 76 in all, but are not counted as renderers.
TEST_F(FrameCollectorTest, RenderersSharingMeshAndMaterialBecomeOneBatch) {
    for (int i = 0; i < 30; ++i)
        Add("Ally", engine::MeshKind::Capsule, "MatAlly", Vec3(i % 6 - 3, 1, i / 6), i < 10);
    for (int i = 0; i < 20; ++i)
        Add("Enemy", engine::MeshKind::Capsule, "MatEnemy", Vec3(i % 5 - 2, 1, 8 + i / 5));
    for (int i = 0; i < 5; ++i)
        Add("Crate", engine::MeshKind::Box, "MatAlly", Vec3(i - 2, 0.5f, 3));
    Add("Plain", engine::MeshKind::Sphere, nullptr, Vec3(0, 1, 5));
    const FrameData& f = Collect();
    ASSERT_TRUE(f.hasCamera);
    EXPECT_EQ(f.stats.renderers, 56u);
    EXPECT_EQ(f.stats.culled, 0u);
    // Capsules: ally, enemy; their arms (ten animated allies, two arms each); boxes; the default-material
    // sphere.
    EXPECT_EQ(f.opaque.size(), 5u);
    EXPECT_EQ(CountOf(f, MeshId::Capsule, "MatAlly"), 30u);
    EXPECT_EQ(CountOf(f, MeshId::Capsule, "MatEnemy"), 20u);
    EXPECT_EQ(CountOf(f, MeshId::Arm, "MatAlly"), 20u);
    EXPECT_EQ(CountOf(f, MeshId::Box, "MatAlly"), 5u);
    EXPECT_EQ(CountOf(f, MeshId::Sphere, nullptr), 1u);
    uint32_t total = 0;
    // `total` is both the sum so far and the offset expected of the next batch, so a gap, an
    // overlap or a batch out of order fails here.
    for (const auto& b : f.opaque) {
        EXPECT_EQ(b.first, total) << "batches lie back to back in the instance list";
        total += b.count;
    }
    EXPECT_EQ(total, f.instances.size());
    // Instances carry their material's colour.
    for (const auto& b : f.opaque) {
        // The first instance stands for the whole batch, and `first` indexes the shared instance
        // list, not a list of the batch's own.
        if (b.mesh == MeshId::Capsule && b.material->Name() == "MatEnemy") {
            EXPECT_EQ(f.instances[b.first].color, b.material->MainColor);
        }
    }
    // This collection refills the frame behind `f`, so it has to come after all the checks on `f`.
    render::CollectOptions noArms;
    noArms.characterArms = false;
    EXPECT_EQ(CountOf(Collect(noArms), MeshId::Arm, "MatAlly"), 0u);
}

// Both capsules are animated, so four arms would be possible; two are expected because the far one
// loses its pair. Lying on the view axis, it is small but still inside the view.
TEST_F(FrameCollectorTest, CharactersSmallOnTheScreenAreDrawnCoarseWithoutArms) {
    Add("Near", engine::MeshKind::Capsule, "MatAlly", Vec3(0, 1, 5), true);
    // Eighty units down the view axis: about 28 pixels tall.
    Add("Far", engine::MeshKind::Capsule, "MatAlly", Vec3(0, 10, -10) + 80.0f * Vec3(0, -0.6428f, 0.766f),
        true);
    const FrameData& f = Collect();
    EXPECT_EQ(CountOf(f, MeshId::Capsule, "MatAlly"), 1u);
    EXPECT_EQ(CountOf(f, MeshId::CapsuleCoarse, "MatAlly"), 1u);
    EXPECT_EQ(CountOf(f, MeshId::Arm, "MatAlly"), 2u);
}

// Hidden and disabled objects are not even counted as renderers, which leaves three of the five.
// "Behind" is 20 units in back of the camera and "Far Left" 60 units to the side, so two are
// culled and one is drawn.
TEST_F(FrameCollectorTest, WhatTheCameraCannotSeeIsCulledButMayStillCastAShadow) {
    Add("Seen", engine::MeshKind::Box, "MatAlly", Vec3(0, 0.5f, 5));
    Add("Behind", engine::MeshKind::Box, "MatAlly", Vec3(0, 0.5f, -30));
    Add("Far Left", engine::MeshKind::Box, "MatAlly", Vec3(-60, 0.5f, 5));
    auto* hidden = Add("Hidden", engine::MeshKind::Box, "MatAlly", Vec3(0, 0.5f, 6));
    hidden->SetActive(false);
    Add("Disabled", engine::MeshKind::Box, "MatAlly", Vec3(0, 0.5f, 7))
        ->GetComponent<engine::MeshRenderer>()
        ->SetEnabled(false);
    const FrameData& f = Collect();
    EXPECT_EQ(f.stats.renderers, 3u);
    EXPECT_EQ(f.stats.culled, 2u);
    EXPECT_EQ(CountOf(f, MeshId::Box, "MatAlly"), 1u);
    // With culling off the same three renderers are all drawn; the inactive object and the
    // disabled renderer still stay out.
    render::CollectOptions all;
    all.cull = false;
    EXPECT_EQ(CountOf(Collect(all), MeshId::Box, "MatAlly"), 3u);
}

// Both sides must agree: the quality setting can switch the pass off, and so can the light, even
// at the highest quality. The same scene is collected for each row, so the settings are all that
// changes.
TEST_F(FrameCollectorTest, ShadowQualityAndTheLightDecideTheShadowPass) {
    Add("Box", engine::MeshKind::Box, "MatAlly", Vec3(0, 0.5f, 5));
    const struct {
        const char* name;
        engine::ShadowQuality quality;
        bool lightShadows;
        bool enabled, soft;
    } cases[] = {
        {"disabled", engine::ShadowQuality::Disable, true, false, false},
        {"hard only", engine::ShadowQuality::HardOnly, true, true, false},
        {"all", engine::ShadowQuality::All, true, true, true},
        {"light without shadows", engine::ShadowQuality::All, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Eng().time().shadowQuality = c.quality;
        engine::Light::Main(*Eng().ActiveScene())->Shadows = c.lightShadows;
        const FrameData& f = Collect();
        EXPECT_EQ(f.shadow.enabled, c.enabled);
        // Softness is compared only when there is a shadow pass; the value in a disabled one is
        // left open.
        if (c.enabled) {
            EXPECT_EQ(f.shadow.soft, c.soft);
        }
        // The single box is the only possible caster, and the caster list has to be empty when the
        // pass is off.
        EXPECT_EQ(f.casterInstances.size(), c.enabled ? 1u : 0u);
    }
}

// Along the view axis the boxes lie about 15, 22.6 and 18.8 units from the camera in the order
// they are added. Drawing back to front therefore needs Far, Middle, Near, which adding order
// alone would not give.
TEST_F(FrameCollectorTest, BlendedObjectsComeBackToFrontAfterTheOpaqueOnes) {
    Add("Near", engine::MeshKind::Box, "MatGateGreen", Vec3(0, 1, 2));
    Add("Far", engine::MeshKind::Box, "MatGateOrange", Vec3(0, 1, 12));
    Add("Middle", engine::MeshKind::Box, "MatGateGreen", Vec3(1, 1, 7));
    const FrameData& f = Collect();
    EXPECT_TRUE(f.opaque.empty());
    ASSERT_EQ(f.blended.size(), 3u);
    EXPECT_GT(f.blended[0].depth, f.blended[1].depth);
    EXPECT_GT(f.blended[1].depth, f.blended[2].depth);
    EXPECT_EQ(f.blended[0].material->Name(), "MatGateOrange");
    EXPECT_TRUE(f.casterInstances.empty()) << "translucent panels cast no shadow";
}

// The animation may change the matrix that is drawn but not the object's transform, which other
// code reads as its position.
TEST_F(FrameCollectorTest, ThePoseMovesTheDrawnMeshOnly) {
    auto* runner = Add("Runner", engine::MeshKind::Capsule, "MatAlly", Vec3(0, 1, 5), true);
    runner->GetComponent<engine::Animator>()->SetTrigger("Run");
    // Lets the run animation get under way; the pose has to differ visibly from the resting one
    // when the frame is collected.
    RunFrames(7);
    const engine::Mat4 placed = runner->transform().LocalToWorldMatrix();
    const FrameData& f = Collect();
    // The animated capsule yields a body batch and an arm batch in either order, so the body is
    // picked by its mesh.
    const auto& body =
        f.instances[f.opaque[0].mesh == MeshId::Capsule ? f.opaque[0].first : f.opaque[1].first];
    // Compares where a point one unit above the capsule's centre lands with the drawn matrix and
    // with the object's own.
    EXPECT_GT(
        glm::distance(Vec3(body.model * engine::Vec4(0, 1, 0, 1)), Vec3(placed * engine::Vec4(0, 1, 0, 1))),
        0.05f);
    EXPECT_EQ(runner->transform().Position(), Vec3(0, 1, 5));
}

TEST_F(FrameCollectorTest, TubesParticlesAndTextsAreGathered) {
    auto* rope = Eng().ActiveScene()->CreateObject("Rope");
    auto* tube = rope->AddComponent<engine::TubeRenderer>();
    tube->Points = {{0, 0.3f, 0}, {1, 0.3f, 2}, {2, 0.3f, 4}};
    tube->SharedMaterial = Eng().resources().Load<engine::Material>("MatRope");
    // One point makes no segment, so this renderer must add nothing: one tube is expected below,
    // not two.
    auto* single = Eng().ActiveScene()->CreateObject("Dot")->AddComponent<engine::TubeRenderer>();
    single->Points = {{0, 0, 0}};

    auto* burst = Eng().ActiveScene()->CreateObject("Burst");
    burst->transform().SetPosition(Vec3(0, 1, 6));
    auto* particles = burst->AddComponent<engine::ParticleSystem>();
    particles->BurstCount = 25;
    particles->Play();

    auto* label = Eng().ActiveScene()->CreateObject("Label");
    label->transform().SetPosition(Vec3(0, 2, 8));
    label->AddComponent<engine::WorldText>()->Content = "x3";

    RunFrames(2);
    const FrameData& f = Collect();
    ASSERT_EQ(f.tubes.size(), 1u);
    EXPECT_GT(f.tubes[0].indexCount, 0u);
    EXPECT_EQ(f.tubes[0].color, tube->SharedMaterial->MainColor);
    EXPECT_EQ(f.particles.size(), 25u);
    // Depth is measured along the view direction, as needed for blending. Equal depths are
    // allowed, hence "greater or equal".
    for (size_t i = 1; i < f.particles.size(); ++i) {
        const float a = glm::dot(Vec3(f.particles[i - 1].positionSize) - f.view.position, f.view.forward);
        const float b = glm::dot(Vec3(f.particles[i].positionSize) - f.view.position, f.view.forward);
        EXPECT_GE(a, b) << "particles come back to front";
    }
    // The text is checked only where a default font could be loaded; without one there are no
    // glyphs to lay out.
    if (Eng().fonts().Default(true)) {
        ASSERT_EQ(f.texts.size(), 1u);
        EXPECT_EQ(f.texts[0].count, 12u);  // two glyphs, two triangles each
    }
}

TEST_F(FrameCollectorTest, WithoutACameraThereIsNoScene) {
    Eng().ActiveScene()->FindObject("Camera")->SetActive(false);
    // The box would be drawn if there were a camera, so an empty opaque list really comes from the
    // missing view.
    Add("Box", engine::MeshKind::Box, "MatAlly", Vec3(0, 0.5f, 5));
    EXPECT_FALSE(Collect().hasCamera);
    EXPECT_TRUE(_frame.opaque.empty());
}

}  // namespace
}  // namespace haul::test
