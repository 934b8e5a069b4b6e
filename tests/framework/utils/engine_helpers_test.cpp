/*
 * Tests the framework's helper functions for transforms, lists, materials, visibility, input and
 * colours against a real engine scene. The fixture opens an empty scene in its constructor, so
 * each test starts by placing its own objects. Most expected values are small geometric cases that
 * can be worked out by hand. Helpers that depend on frame time, input or deferred destruction need
 * a frame to run before their result can be read.
 */
#include <gtest/gtest.h>

#include "framework/utils/component_extension_methods.h"
#include "framework/utils/input_extension_methods.h"
#include "framework/utils/object_list_extension_methods.h"
#include "framework/utils/render_extension_methods.h"
#include "framework/utils/transform_extension_methods.h"
#include "platform/engine/input/scripted_input.h"
#include "tests/framework/framework_fixture.h"

namespace haul::test {
namespace {

namespace EM = framework::ExtensionMethods;
using engine::Vec3;

class EngineHelpersTest : public FrameworkTest {
protected:
    EngineHelpersTest() { EmptyScene(); }
    // The object is parented first and placed afterwards, so `at` is a world position and not an
    // offset from the parent.
    engine::Transform& Make(const std::string& name, engine::Transform* parent = nullptr, Vec3 at = Vec3(0)) {
        engine::Transform& t = ActiveScene().CreateObject(name, parent)->transform();
        t.SetPosition(at);
        return t;
    }
};

TEST_F(EngineHelpersTest, ChildHelpersLeaveTheParentAloneAndKeepWorldPlacement) {
    Eng().layers().SetName(9, "Character");
    engine::Transform& root = Make("root", nullptr, {5, 0, 0});
    engine::Transform& a = Make("a", &root, {6, 1, 0});
    engine::Transform& b = Make("b", &a, {7, 2, 0});
    // Without recursion only the direct child changes: a moves to layer 9, while its child b and
    // the root itself stay on 0.
    EM::SetChildLayers(root, "Character", false);
    EXPECT_EQ(root.object().Layer(), 0);
    EXPECT_EQ(a.object().Layer(), 9);
    EXPECT_EQ(b.object().Layer(), 0);
    EM::SetChildLayers(root, "Character", true);
    EXPECT_EQ(b.object().Layer(), 9);
    // An unknown layer name must leave the layers as they were.
    EM::SetChildLayers(root, "NoSuchLayer", true);
    EXPECT_EQ(b.object().Layer(), 9);

    // Root stays at x 5, yet both descendants end at the world origin, so this is not a reset of
    // local positions.
    EM::ResetChildPositions(root, true);
    EXPECT_EQ(a.Position(), Vec3(0));
    EXPECT_EQ(b.Position(), Vec3(0));

    engine::Transform& other = Make("other", nullptr, {0, 10, 0});
    b.SetPosition({1, 1, 1});
    framework::ComponentExtensionMethods::MoveChildrens(a, other);
    EXPECT_EQ(b.Parent(), &other);
    // The new parent stands at y 10, so b's local position has to become (1, -9, 1) to keep it in
    // place. The tolerance allows for rounding in that conversion.
    EXPECT_NEAR(glm::distance(b.Position(), Vec3(1, 1, 1)), 0.0f, 1e-5f);

    framework::ComponentExtensionMethods::DestroyChildrens(root);
    EXPECT_EQ(root.ChildCount(), 1u) << "destruction is deferred";
    RunFrames(1);
    EXPECT_EQ(root.ChildCount(), 0u);
}

TEST_F(EngineHelpersTest, LookAtSlowTurnsByFrameTimeTimesSpeed) {
    engine::Transform& t = Make("t");
    // LookAtSlow scales its turn by the frame time, so a frame has to pass first.
    RunFrames(1);
    EM::LookAtSlow(t, Vec3(10, 0, 0), 30.0f);  // factor 1/60 * 30 = 0.5 of the way
    // The target lies 90 degrees to the side of the starting direction, +z, so half the way is 45
    // degrees.
    EXPECT_NEAR(engine::AngleBetween(t.Rotation(), engine::IdentityQuat()), 45.0f, 0.5f);
    EM::LookAtSlow(t, Vec3(10, 0, 0), 1000.0f);  // the factor is clamped to 1
    EXPECT_NEAR(glm::dot(t.Forward(), Vec3(1, 0, 0)), 1.0f, 1e-4f);
}

TEST_F(EngineHelpersTest, SortByDistanceIsStableAndFindSeesActiveObjectsOnly) {
    engine::Transform& far = Make("far", nullptr, {9, 0, 0});
    engine::Transform& tieA = Make("tieA", nullptr, {0, 2, 0});
    engine::Transform& tieB = Make("tieB", nullptr, {2, 0, 0});
    std::vector<engine::Transform*> sorted = framework::ListExtensionMethods::SortByDistance(
        std::vector<engine::Transform*>{&far, &tieA, &tieB}, Vec3(0));
    // The distances are 9, 2 and 2. The two equal ones keep their order from the input, tieA
    // before tieB.
    EXPECT_EQ(sorted, (std::vector<engine::Transform*>{&tieA, &tieB, &far}));

    far.object().SetActive(false);
    EXPECT_EQ(framework::SceneUtils::Find<engine::Transform>(ActiveScene()).size(), 2u);
}

TEST_F(EngineHelpersTest, RenderModesSetBlendDepthKeywordsAndQueue) {
    namespace S = framework::ShaderExtensionMethods;
    // One row for each mode with the material state it must leave behind; a null keyword means
    // that none may be enabled.
    struct Case {
        S::BlendMode mode;
        int src, dst, zwrite, queue;
        const char* keyword;
    };
    const Case cases[] = {{S::BlendMode::Opaque, 1, 0, 1, -1, nullptr},
                          {S::BlendMode::Cutout, 1, 0, 1, 2450, "_ALPHATEST_ON"},
                          {S::BlendMode::Fade, 5, 10, 0, 3000, "_ALPHABLEND_ON"},
                          {S::BlendMode::Transparent, 1, 10, 0, 3000, "_ALPHAPREMULTIPLY_ON"}};
    // One material goes through all the modes in turn, so the keyword count also shows that a
    // change of mode switches off the previous mode's keyword.
    engine::Material m;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        S::ChangeRenderMode(m, c.mode);
        EXPECT_EQ(m.GetFloat("_Mode"), static_cast<float>(c.mode));
        EXPECT_EQ(m.GetInt("_SrcBlend"), c.src);
        EXPECT_EQ(m.GetInt("_DstBlend"), c.dst);
        EXPECT_EQ(m.GetInt("_ZWrite"), c.zwrite);
        EXPECT_EQ(m.RenderQueue, c.queue);
        EXPECT_EQ(m.Keywords.size(), c.keyword ? 1u : 0u);
        if (c.keyword) {
            EXPECT_TRUE(m.IsKeywordEnabled(c.keyword));
        }
    }
    // 7 is not one of the modes in the table, and the queue keeps the 3000 that Transparent, the
    // last case, has set.
    S::ChangeRenderMode(m, static_cast<S::BlendMode>(7));
    EXPECT_EQ(m.RenderQueue, 3000) << "an unknown mode changes nothing";
    // A negative alpha is clamped to 0.
    framework::MaterialExtensionMethods::SetAlpha(m, -0.5f);
    EXPECT_EQ(m.MainColor.w, 0.0f);
}

TEST_F(EngineHelpersTest, VisibilityFollowsTheViewFrustum) {
    engine::SceneObject* cam = ActiveScene().CreateObject("cam");
    auto* camera = cam->AddComponent<engine::Camera>();
    auto* box = ActiveScene().CreateObject("box")->AddComponent<engine::MeshRenderer>();
    box->transform().SetPosition({0, 0, 10});
    EXPECT_TRUE(framework::RendererExtensionMethods::IsVisibleFrom(*box, *camera));
    box->transform().SetPosition({0, 0, -10});
    EXPECT_FALSE(framework::RendererExtensionMethods::IsVisibleFrom(*box, *camera)) << "behind the camera";
    // At depth 10 the unit box covers x 39.5 to 40.5, well outside the view.
    box->transform().SetPosition({40, 0, 10});
    EXPECT_FALSE(framework::RendererExtensionMethods::IsVisibleFrom(*box, *camera));
    box->transform().SetLocalScale({90, 1, 1});  // now spans x -5..85, across the view at z 10
    EXPECT_TRUE(framework::RendererExtensionMethods::IsVisibleFrom(*box, *camera)) << "a wide box reaches in";

    // A 10 x 10 plane whose centre is out of view reaches into it by its own size, as a unit box would not.
    auto* plane = ActiveScene().CreateObject("plane")->AddComponent<engine::MeshRenderer>();
    plane->Mesh = engine::MeshKind::Plane;
    // Centred on x 7, the plane reaches from 2 to 12 and the unit box only from 6.5 to 7.5. The
    // edge of the view at this depth lies in between, so the result depends on using the bounds of
    // the right mesh.
    plane->transform().SetPosition({7, 0, 10});
    EXPECT_TRUE(framework::RendererExtensionMethods::IsVisibleFrom(*plane, *camera));
    plane->Mesh = engine::MeshKind::Box;
    EXPECT_FALSE(framework::RendererExtensionMethods::IsVisibleFrom(*plane, *camera));
}

TEST_F(EngineHelpersTest, DragDirectionAndNormalizedPointer) {
    engine::ScriptedInput input;
    input.Add(2, {engine::InputEvent::Kind::PointerDown, {360, 320}, engine::Key::Unknown});
    Eng().SetInputSource(&input);
    RunFrames(1);
    // The result is the sign of pointer minus start on each axis, not a unit vector: (360 - 100,
    // 320 - 320) gives (1, 0), and (360 - 400, 320 - 900) gives (-1, -1).
    EXPECT_EQ(framework::InputExtensionMethods::GetDragDirection(Eng().input(), {100, 320}),
              engine::Vec2(1, 0));
    EXPECT_EQ(framework::InputExtensionMethods::GetDragDirection(Eng().input(), {400, 900}),
              engine::Vec2(-1, -1));
    // 360 being half the width and 320 a quarter of the height, the fixture's screen is 720 by
    // 1280.
    EXPECT_EQ(framework::InputNormalized::GetMousePos(Eng()), engine::Vec2(0.5f, 0.25f));
    // `input` is a local variable, so the engine must let go of it before the test body ends.
    Eng().SetInputSource(nullptr);
}

TEST_F(EngineHelpersTest, RandomColoursStayWithinTheClamp) {
    // The colours are random, so many draws are taken to give a value outside the range a fair
    // chance to show.
    for (int i = 0; i < 200; ++i) {
        engine::Color c =
            framework::ColorExtensionMethods::MakeRandomColor({0, 0, 0, 0}, 0.2f, Eng().random());
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(c[k], 0.2f);
            EXPECT_LE(c[k], 1.0f);
        }
        // Alpha is checked apart from the other channels: it comes out as 1 although the colour
        // passed in has 0.
        EXPECT_EQ(c.w, 1.0f);
    }
}

}  // namespace
}  // namespace haul::test
