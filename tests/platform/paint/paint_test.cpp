/*
 * Follows paint from a ray to the texels it changes. A ray is cast against the paintable surfaces
 * of the active scene, the nearest hit becomes a texture coordinate, and the brush is stamped
 * there into one channel of that surface's texture. The tests read the pixels back and compare
 * them with positions, sizes and alpha values worked out by hand. Further tests cover refused
 * brushes, the texture's way to the renderer, brushes read from scene content, and the splat atlas
 * that comes with the content.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/components/field_traits.h"
#include "platform/engine/components/mesh_renderer.h"
#include "platform/engine/engine.h"
#include "platform/paint/brush.h"
#include "platform/paint/paint_types.h"
#include "platform/paint/paintable_surface.h"
#include "platform/paint/painter.h"
#include "tests/support/engine_fixture.h"

namespace haul::test {
namespace {

using engine::Ray;
using engine::Texture;
using engine::Vec2;
using engine::Vec3;
using paint::Brush;
using paint::PaintableSurface;
using paint::PaintSurfaceShape;

constexpr int kResolution = 256;

// Points straight down, so the hit keeps the origin's x and z and the expected coordinates can be
// worked out by hand.
Ray Down(Vec3 origin) {
    return Ray{origin, Vec3(0, -1, 0)};
}

// Pixels are four bytes each, row after row. Nothing checks the range, so column, row and channel
// must lie inside the texture.
uint8_t At(const Texture& t, int column, int row, int channel) {
    return t.Pixels()[(size_t(row) * t.Width() + column) * 4 + channel];
}

// An atlas whose cells are filled with one alpha each: (cell + 1) * 60.
std::shared_ptr<Texture> FlatAtlas(int columns, int rows, int cell = 16) {
    auto atlas = std::make_shared<Texture>(columns * cell, rows * cell);
    for (int y = 0; y < atlas->Height(); ++y)
        for (int x = 0; x < atlas->Width(); ++x) {
            uint8_t* p = atlas->Pixels() + (size_t(y) * atlas->Width() + x) * 4;
            p[0] = p[1] = p[2] = 255;
            // Cells count along a row first, then down. Four cells give 60, 120, 180 and 240; a
            // fifth would need 300, which does not fit in a byte, so atlases made here hold at
            // most four.
            p[3] = static_cast<uint8_t>(((y / cell) * columns + x / cell + 1) * 60);
        }
    return atlas;
}

class PaintTest : public EngineTest {
protected:
    PaintTest() {
        paint::RegisterPaintTypes(Eng().components());
        EmptyScene();
    }

    // Shape and Resolution are set before a test first asks for the texture, because the pixel
    // loops assume it is kResolution texels on each side.
    PaintableSurface* Surface(Vec3 position = Vec3(0), Vec3 euler = Vec3(0), Vec3 scale = Vec3(1),
                              PaintSurfaceShape shape = PaintSurfaceShape::Plane) {
        engine::SceneObject* object = ActiveScene().CreateObject("Ground");
        object->transform().SetPosition(position);
        object->transform().SetEulerAngles(euler);
        object->transform().SetLocalScale(scale);
        auto* surface = object->AddComponent<PaintableSurface>();
        surface->Shape = shape;
        surface->Resolution = kResolution;
        return surface;
    }
};

TEST_F(PaintTest, SplatLandsWhereTheRayMeetsTheSurfaceInTheBrushChannelOnly) {
    struct Case {
        const char* name;
        Vec3 position, euler, scale;
        PaintSurfaceShape shape;
        Ray ray;
        int channel;
        Vec2 uv;            // expected hit
        float widthTexels;  // 2 world units across
    };
    // The coordinate is 0.5 plus the local hit over the surface's size. On the 10-unit plane, x =
    // 2 and z = -3 give (0.7, 0.2). For the turned plane, the offset (2, 1) from its centre turns
    // back to (-1, 2), and over 20 units that gives (0.45, 0.6). The slanted ray lands at (2, 0,
    // -2), so (0.7, 0.3).
    const Case cases[] = {
        {"plane mesh at the origin",
         Vec3(0),
         Vec3(0),
         Vec3(1),
         PaintSurfaceShape::Plane,
         Down({2, 5, -3}),
         0,
         {0.7f, 0.2f},
         2.0f / 10 * kResolution},
        {"moved, turned and scaled plane",
         Vec3(5, 1, 0),
         Vec3(0, 90, 0),
         Vec3(2),
         PaintSurfaceShape::Plane,
         Down({7, 3, 1}),
         1,
         {0.45f, 0.6f},
         2.0f / 20 * kResolution},
        {"top of a box",
         Vec3(0),
         Vec3(0),
         Vec3(4, 2, 4),
         PaintSurfaceShape::BoxTop,
         Down({1, 10, -1}),
         2,
         {0.75f, 0.25f},
         2.0f / 4 * kResolution},
        {"slanted ray",
         Vec3(0),
         Vec3(0),
         Vec3(1),
         PaintSurfaceShape::Plane,
         Ray{{0, 4, -4}, glm::normalize(Vec3(1, -2, 1))},
         3,
         {0.7f, 0.3f},
         2.0f / 10 * kResolution},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaintableSurface* surface = Surface(c.position, c.euler, c.scale, c.shape);
        Brush brush;  // no atlas: a round splat
        brush.SplatScale = 2;
        brush.PaintChannel = c.channel;
        // Read before painting, so that the later check sees the change made by this one splat.
        const uint64_t version = surface->PaintTexture()->Version();
        ASSERT_TRUE(paint::Paint(ActiveScene(), c.ray, brush));
        const Texture& t = *surface->PaintTexture();
        EXPECT_GT(t.Version(), version) << "marked changed for the renderer";

        // Row 0 is at the +z edge, so v is flipped: 0.2 lands at row 204.8, not 51.2.
        const float cx = c.uv.x * kResolution, cy = (1 - c.uv.y) * kResolution;  // rows run from +z down
        EXPECT_EQ(At(t, int(cx), int(cy), c.channel), 255);
        // The extra 1.5 texels leave room for a soft edge around the disc.
        const float radius = 0.5f * c.widthTexels + 1.5f;
        double sumX = 0, sumY = 0, sum = 0;
        int outside = 0, otherChannels = 0;
        for (int y = 0; y < kResolution; ++y)
            for (int x = 0; x < kResolution; ++x) {
                for (int ch = 0; ch < 4; ++ch)
                    if (ch != c.channel && At(t, x, y, ch) != 0) ++otherChannels;
                const uint8_t a = At(t, x, y, c.channel);
                if (a == 0) continue;
                if (std::hypot(x + 0.5f - cx, y + 0.5f - cy) > radius) ++outside;
                // Texel centres weighted by alpha give the splat's centre of mass, which shows a
                // shift of a texel even when the middle texel is full.
                sumX += a * (x + 0.5);
                sumY += a * (y + 0.5);
                sum += a;
            }
        EXPECT_EQ(otherChannels, 0);
        EXPECT_EQ(outside, 0);
        EXPECT_NEAR(sumX / sum, cx, 0.75);
        EXPECT_NEAR(sumY / sum, cy, 0.75);
        // The expected sum is a full disc at alpha 255, which holds while the splat is not
        // clipped. The box row comes closest: 128 texels wide around 192, it just reaches the edge
        // at 256.
        const double disc = M_PI * std::pow(0.5 * c.widthTexels, 2) * 255;
        EXPECT_NEAR(sum / disc, 1.0, 0.12) << "the splat is the brush's size";
        // The scene is kept between rows, and an older surface that is nearer or at the same
        // height could take the next ray.
        surface->object().SetActive(false);  // out of the next case's way
    }
}

TEST_F(PaintTest, NearestActiveSurfaceTakesThePaint) {
    PaintableSurface* ground = Surface();
    PaintableSurface* box = Surface(Vec3(0), Vec3(0), Vec3(2), PaintSurfaceShape::BoxTop);  // top at y = 1
    Brush brush;
    const Ray ray = Down({0.2f, 10, 0.2f});
    paint::PaintHit hit;
    ASSERT_TRUE(paint::RaycastPaintable(ActiveScene(), ray, hit));
    EXPECT_EQ(hit.surface, box);
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-5f);
    EXPECT_NEAR(hit.distance, 9.0f, 1e-4f);
    // The box is taken out by disabling its component and the ground by deactivating its object;
    // both must hide a surface from the ray.
    box->SetEnabled(false);
    ASSERT_TRUE(paint::RaycastPaintable(ActiveScene(), ray, hit));
    EXPECT_EQ(hit.surface, ground);
    ground->object().SetActive(false);
    EXPECT_FALSE(paint::RaycastPaintable(ActiveScene(), ray, hit));
    EXPECT_FALSE(paint::Paint(ActiveScene(), ray, brush));
}

TEST_F(PaintTest, MissedRayChangesNothing) {
    PaintableSurface* surface = Surface();
    Brush brush;
    // The third ray lies in the plane and has no vertical part, so dividing by that part to find
    // the hit would be a division by zero.
    const Ray misses[] = {
        Down({6, 5, 0}),                  // beside the surface (it spans -5..5)
        Ray{{0, 5, 0}, Vec3(0, 1, 0)},    // pointing away
        Ray{{0, 0, -20}, Vec3(0, 0, 1)},  // along the surface
        Ray{{0, -1, 0}, Vec3(0, -1, 0)},  // below it, pointing away
    };
    const uint64_t version = surface->PaintTexture()->Version();
    const std::vector<uint8_t> before = surface->PaintTexture()->PixelData();
    // A copy of the generator, not a reference. If a miss drew a number, the engine's generator
    // would be one step ahead and the next values would differ.
    engine::Random expected = Eng().random();
    for (const Ray& ray : misses)
        EXPECT_FALSE(paint::Paint(ActiveScene(), ray, brush));
    EXPECT_EQ(surface->PaintTexture()->Version(), version);
    EXPECT_EQ(surface->PaintTexture()->PixelData(), before);
    EXPECT_EQ(Eng().random().Next(), expected.Next()) << "no random cell drawn for a miss";
}

TEST_F(PaintTest, BrushStampsTheRandomCellOfItsAtlasWithMaxBlend) {
    PaintableSurface* surface = Surface();
    Brush brush;
    brush.SplatTexture = FlatAtlas(2, 2);
    brush.Columns = 2;
    brush.Rows = 2;
    brush.SplatScale = 1;
    brush.PaintChannel = 1;
    // Bound once for the whole test, which relies on Clear and Splat working on the same texture
    // object.
    const Texture& t = *surface->PaintTexture();
    const int c = kResolution / 2;
    for (int i = 0; i < 8; ++i) {
        // Needed before each stamp: with max blending, a cell of 240 from an earlier round would
        // hide a later 60.
        surface->Clear();
        engine::Random copy = Eng().random();
        // Drawing from a copy foretells the cell Paint will pick. This holds as long as Paint
        // starts with one draw over the same range, 0 up to but not including Columns * Rows.
        const int cell = copy.Range(0, 4);
        // The hit is at (0.505, 0.495), about texel 129 both ways. The stamp is 25.6 texels wide,
        // so texel (128, 128) lies well inside it and takes the flat alpha of the cell.
        ASSERT_TRUE(paint::Paint(ActiveScene(), Down({0.05f, 3, -0.05f}), brush));
        EXPECT_EQ(At(t, c, c, 1), (cell + 1) * 60) << "draw " << i;
    }
    // Max blend: a fainter splat over a stronger one leaves the stronger.
    surface->Clear();
    ASSERT_TRUE(surface->Splat(Vec2(0.5f), brush, 3));
    // Cell 0 has alpha 60 and falls on the 240 of cell 3; replacing would leave 60 and adding
    // would go past 240.
    ASSERT_TRUE(surface->Splat(Vec2(0.5f), brush, 0));
    EXPECT_EQ(At(t, c, c, 1), 240);
    // A wide atlas layout keeps its cells apart; a cell index past the end wraps.
    brush.SplatTexture = FlatAtlas(4, 1);
    brush.Columns = 4;
    brush.Rows = 1;
    // With four cells, index 5 wraps to cell 1 and must give 120.
    for (int cell : {0, 2, 3, 5}) {
        surface->Clear();
        ASSERT_TRUE(surface->Splat(Vec2(0.5f), brush, cell));
        EXPECT_EQ(At(t, c, c, 1), (cell % 4 + 1) * 60) << "cell " << cell;
    }
}

TEST_F(PaintTest, CellStampedTexelForTexelCopiesItsAlpha) {
    // 128 texels across a 256-texel surface: each texel takes one atlas pixel, so the stamp is the cell
    // itself, transparent margins (which the stamp skips) included.
    PaintableSurface* surface = Surface();
    Brush brush;
    brush.SplatTexture = Texture::LoadFile(std::string(HAUL_TEST_CONTENT_DIR) + "/textures/splats.png");
    brush.Columns = 4;
    brush.Rows = 4;
    brush.SplatScale = 5;  // half of the 10-unit plane
    brush.PaintChannel = 3;
    const Texture& t = *surface->PaintTexture();
    for (int cell = 0; cell < 16; ++cell) {
        SCOPED_TRACE(testing::Message() << "cell " << cell);
        surface->Clear();
        ASSERT_TRUE(surface->Splat(Vec2(0.5f), brush, cell));
        int mismatches = 0;
        for (int y = 0; y < kResolution; ++y)
            for (int x = 0; x < kResolution; ++x) {
                // 5 of 10 units is 128 texels, and centred on 128 they run from 64 to 191.
                const bool inside = x >= 64 && x < 192 && y >= 64 && y < 192;
                // Maps a surface texel to its atlas pixel. Cell 6 is column 2, row 1, so texel
                // (64, 64) reads pixel (256, 128). Outside the stamp these numbers may be negative
                // or belong to another cell, which is why `inside` is tested before they are used.
                const int ax = (cell % 4) * 128 + x - 64, ay = (cell / 4) * 128 + y - 64;
                const uint8_t expected = inside ? At(*brush.SplatTexture, ax, ay, 3) : 0;
                if (At(t, x, y, 3) != expected) ++mismatches;
            }
        EXPECT_EQ(mismatches, 0);
    }
}

TEST_F(PaintTest, SplatsAtTheEdgeAndHugeSplatsAreClippedToTheTexture) {
    PaintableSurface* surface = Surface();
    Brush brush;
    brush.SplatScale = 3;
    // The hit is at (0.999, 0.999), in texel column 255 and row 0, so most of the 76.8-texel splat
    // falls off the texture.
    ASSERT_TRUE(paint::Paint(ActiveScene(), Down({4.99f, 1, 4.99f}), brush));  // corner: +x, +z
    const Texture& t = *surface->PaintTexture();
    EXPECT_EQ(At(t, kResolution - 1, 0, 0), 255);
    // The opposite corner would be painted if texels past the edge wrapped round to the other
    // side.
    EXPECT_EQ(At(t, 0, kResolution - 1, 0), 0);
    // This asks for a splat 25.6 million texels wide, of which just the 256 by 256 on the texture
    // may be written.
    brush.SplatScale = 1e6f;
    brush.PaintChannel = 2;
    ASSERT_TRUE(paint::Paint(ActiveScene(), Down({0, 1, 0}), brush));
    EXPECT_EQ(At(t, 0, 0, 2), 255);
    EXPECT_EQ(At(t, kResolution - 1, kResolution - 1, 2), 255);
}

TEST_F(PaintTest, BrushThatCannotPaintIsRefusedWithAWarning) {
    // The ray below does meet this surface, so a false result comes from the brush and not from a
    // miss.
    Surface();
    struct Case {
        const char* name;
        Brush brush;
    };
    // Each brush differs from the default in one field, so each row tests one rule. Channel 4 is
    // the first past the four a texel has.
    Brush channel, columns, scale;
    channel.PaintChannel = 4;
    columns.Columns = 0;
    scale.SplatScale = -1;
    const Case cases[] = {{"channel 4", channel}, {"no columns", columns}, {"negative scale", scale}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t warnings = _log.Count(engine::LogLevel::Warning);
        EXPECT_FALSE(paint::Paint(ActiveScene(), Down({0, 1, 0}), c.brush));
        // Counted as a difference because the log keeps the warnings of earlier rows.
        EXPECT_EQ(_log.Count(engine::LogLevel::Warning), warnings + 1);
    }
}

TEST_F(PaintTest, SurfaceHandsItsTextureToItsRendererWhenItWakes) {
    LoadSceneJson(R"({"objects": [{"name": "Ground", "components": [
        {"type": "MeshRenderer", "Mesh": "Plane"}, {"type": "PaintableSurface", "Resolution": 128}]}]})");
    engine::SceneObject* ground = ActiveScene().FindObject("Ground");
    auto* surface = ground->GetComponent<PaintableSurface>();
    auto* renderer = ground->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer->DrawnMaterial(), nullptr);
    // The material must hold the very texture that is painted; with a copy, later splats would not
    // show.
    EXPECT_EQ(renderer->DrawnMaterial()->PaintMask, surface->PaintTexture());
    // The texture has to be made after Resolution is read from the content for its width to be
    // 128.
    EXPECT_EQ(surface->PaintTexture()->Width(), 128);
}

// A component that carries a brush, the way effects components do.
class BrushHolder : public engine::Behaviour {
    HAUL_COMPONENT(BrushHolder, engine::Behaviour);

public:
    // The type is written with its namespace because the member of the same name hides the plain
    // Brush inside this class.
    paint::Brush Brush;
    template <class B>
    static void Reflect(B& type) {
        // The name given here is the key in the scene content, and it also starts the path in
        // errors such as "Brush.Colums".
        type.Field("Brush", &BrushHolder::Brush);
    }
};

TEST_F(PaintTest, BrushIsReadFromContentAndBadBrushesNameTheField) {
    // The type has to be registered before a scene names it, and the atlas added before
    // "asset:dots" refers to it.
    Eng().components().Register<BrushHolder>("BrushHolder");
    auto atlas = FlatAtlas(2, 2);
    Eng().resources().Add("dots", atlas);
    LoadSceneJson(R"({"objects": [{"name": "Fx", "components": [{"type": "BrushHolder", "Brush":
        {"SplatTexture": "asset:dots", "Columns": 2, "Rows": 2, "SplatScale": 4, "PaintChannel": 1}}]}]})");
    // A reference into the loaded scene, so it is read before the loop below loads others.
    const paint::Brush& brush = ActiveScene().FindObject("Fx")->GetComponent<BrushHolder>()->Brush;
    EXPECT_EQ(brush.SplatTexture, atlas);
    EXPECT_EQ(brush.Columns, 2);
    EXPECT_EQ(brush.Rows, 2);
    EXPECT_FLOAT_EQ(brush.SplatScale, 4);
    EXPECT_EQ(brush.PaintChannel, 1);

    struct Case {
        const char* name;
        const char* brush;
        const char* expected;
    };
    const Case cases[] = {
        {"misspelt key", R"({"Colums": 4})", "Brush.Colums"},
        {"wrong type", R"({"Rows": "four"})", "Brush.Rows"},
        {"channel out of range", R"({"PaintChannel": 7})", "paint channel"},
        {"not an object", R"(4)", "brush object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // The row's fragment is placed as the value of "Brush" in an otherwise valid scene, so
            // the brush is the one thing left to refuse. The message must also name the object,
            // "Fx", for an author to find the place.
            LoadSceneJson(std::string(R"({"objects": [{"name": "Fx", "components": [{"type": "BrushHolder",
                "Brush": )") + c.brush +
                              "}]}]}",
                          "bad");
            ADD_FAILURE() << "loads";
        } catch (const engine::ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("Fx"), std::string::npos) << e.what();
        }
    }
}

TEST(SplatAtlasTest, SplatsTextureLoadsByNameAsAFourByFourAtlas) {
    // Declared before the engine so that it is destroyed after it, while the engine may still use
    // its data directory.
    TempDir dir;
    engine::EngineOptions options;
    options.contentDir = HAUL_TEST_CONTENT_DIR;
    options.dataDir = dir.Path();
    engine::Engine eng(options);
    auto splats = eng.resources().Load<Texture>("splats");
    ASSERT_NE(splats, nullptr);
    // The size is asserted and not just expected because the pixel arithmetic below has 512 and
    // 128 written in.
    ASSERT_EQ(splats->Width(), 512);
    ASSERT_EQ(splats->Height(), 512);
    const int cell = 128;
    std::vector<long> coverage;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            SCOPED_TRACE(testing::Message() << "cell " << column << "," << row);
            long sum = 0;
            int borderAlpha = 0, coloured = 0, centreMax = 0;
            for (int y = 0; y < cell; ++y)
                for (int x = 0; x < cell; ++x) {
                    const uint8_t* p =
                        splats->Pixels() + (size_t(row * cell + y) * 512 + column * cell + x) * 4;
                    sum += p[3];
                    // A margin two pixels wide must be fully transparent on all four sides of the
                    // cell.
                    if ((x < 2 || y < 2 || x >= cell - 2 || y >= cell - 2) && p[3] != 0) ++borderAlpha;
                    // The colour of fully transparent pixels is not looked at.
                    if (p[3] != 0 && (p[0] != 255 || p[1] != 255 || p[2] != 255)) ++coloured;
                    // Looks for one full-alpha pixel among the 15 by 15 around the middle. The
                    // type of max is spelled out because p[3] is a byte and centreMax an int.
                    if (std::abs(x - cell / 2) < 8 && std::abs(y - cell / 2) < 8)
                        centreMax = std::max<int>(centreMax, p[3]);
                }
            EXPECT_EQ(borderAlpha, 0) << "a splat stays inside its cell";
            EXPECT_EQ(coloured, 0) << "white, the shape in alpha";
            EXPECT_EQ(centreMax, 255);
            // A tenth of full cover: 255 * 128 * 128 / 10 is 417792.
            EXPECT_GT(sum, 255L * cell * cell / 10) << "a splat, not a speck";
            coverage.push_back(sum);
        }
    // unique drops only equal neighbours, so the sums are sorted first. Two cells with the same
    // alpha sum count as the same shape.
    std::sort(coverage.begin(), coverage.end());
    EXPECT_EQ(std::unique(coverage.begin(), coverage.end()), coverage.end()) << "sixteen different shapes";
}

}  // namespace
}  // namespace haul::test
