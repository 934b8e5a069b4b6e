/*
 * Draws small test scenes through a render host on a 240 by 320 offscreen surface and judges the
 * pixels read back. Setup puts a host on the fixture's engine, most tests then load a top-down
 * scene, and stepping the engine by a frame makes the host draw into the image under test. Two
 * tests replace that host, one to take the GL context away and one to ask for multisampling, and
 * the small text test skips the engine's frame and drives the renderer directly. Comparisons leave
 * room for rounding, and several also check for expected colours, so that two blank frames cannot
 * pass as equal.
 */
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "platform/backend/backend.h"
#include "platform/backend/offscreen/offscreen_context.h"
#include "platform/engine/components/gui.h"
#include "platform/engine/components/material.h"
#include "platform/engine/components/mesh_renderer.h"
#include "platform/engine/objects/scene_object.h"
#include "platform/engine/resources/asset.h"
#include "platform/render/host.h"
#include "platform/render/renderer.h"
#include "tests/platform/render/render_fixture.h"

namespace haul::test {
namespace {

using engine::Vec3;

// A small offscreen frame of a scene written in the test, looked at pixel by pixel.
class RendererTest : public RenderTest {
protected:
    void SetUp() override {
        std::string reason;
        // A skip here keeps the test body from running, but TearDown still runs and then resets an
        // empty pointer.
        if (!backend::OffscreenContext::Available(&reason))
            GTEST_SKIP() << "no offscreen GL context: " << reason;
        _host = std::make_unique<render::Host>(Eng(), backend::MakeOffscreenSurface(240, 320, false));
    }
    // The host was given a reference to the engine, so it goes first; the engine belongs to the
    // base fixture and is destroyed later.
    void TearDown() override { _host.reset(); }

    // A camera looking straight down at the origin from 10 units up, a sun straight down, a white ground.
    void TopDownScene(const std::string& extraObjects = "") {
        // `extraObjects` is spliced into the objects array right after the ground, so a non-empty
        // string must begin with a comma. With a 60 degree view from 10 units up, half the
        // picture's height covers 10 * tan(30) = 5.77 units of ground, which makes about 27.7
        // pixels a unit; the pixel positions in the tests below rest on this.
        LoadSceneJson(R"({"objects": [
            {"name": "Camera", "tag": "MainCamera", "transform": {"position": [0, 10, 0], "rotation": [90, 0, 0]},
             "components": [{"type": "Camera", "FieldOfView": 60, "BackgroundColor": "#A7C5EB"}]},
            {"name": "Sun", "transform": {"rotation": [70, 20, 0]},
             "components": [{"type": "Light", "ShadowStrength": 0.9}]},
            {"name": "Settings", "components": [{"type": "RenderSettings", "Fog": false}]},
            {"name": "Ground", "components": [{"type": "MeshRenderer", "Mesh": "Plane", "Material": "asset:MatGround"}]})" +
                      extraObjects + "]}");
    }

    // Each call moves the engine on by one frame, so two calls show successive frames and not one
    // frame read twice. A failed read is reported with EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    Image Frame() {
        Eng().Frame();
        Image image;
        EXPECT_TRUE(_host->ReadFrame(image.rgba, image.width, image.height));
        return image;
    }

    std::unique_ptr<render::Host> _host;
};

// Sum of red, green and blue, 0 to 765; alpha is left out.
int Brightness(const uint8_t* p) {
    return p[0] + p[1] + p[2];
}

TEST_F(RendererTest, InstancedAndOneByOneDrawTheSamePicture) {
    std::string crowd;
    // Eight columns by five rows: x runs from -3.5 to 3.5 and z from -2 to 2. The integer division
    // gives the row, so i = 39 lands at x = 7 - 3.5 = 3.5 and z = 4 - 2 = 2.
    for (int i = 0; i < 40; ++i)
        crowd +=
            R"(, {"name": "F", "transform": {"position": [)" + std::to_string(i % 8 - 3.5) + ", 0.5, " +
            std::to_string(i / 8 - 2.0) +
            R"(], "scale": 0.5}, "components": [{"type": "MeshRenderer", "Mesh": "Capsule", "Material": "asset:MatAlly"}]})";
    TopDownScene(crowd);
    _host->GetRenderer().SetInstancing(true);
    const Image instanced = Frame();
    const uint32_t instancedCalls = _host->GetRenderer().Stats().drawCalls;
    _host->GetRenderer().SetInstancing(false);
    const Image oneByOne = Frame();
    const uint32_t oneByOneCalls = _host->GetRenderer().Stats().drawCalls;
    ASSERT_EQ(instanced.rgba.size(), oneByOne.rgba.size());
    size_t different = 0;
    // Counts channel bytes, not pixels. The bytes are promoted to int before subtracting, so a
    // negative difference does not wrap.
    for (size_t i = 0; i < instanced.rgba.size(); ++i)
        different += std::abs(instanced.rgba[i] - oneByOne.rgba[i]) > 2;
    EXPECT_EQ(different, 0u);
    // Equal pictures prove nothing if both are empty, so the crowd's blue must be there too.
    EXPECT_GT(CountNear(instanced, "#2F80ED", 50), 500u);
    // Forty objects share one mesh and one material; instancing has to save more than 30 calls
    // over drawing them singly.
    EXPECT_LT(instancedCalls + 30, oneByOneCalls);
}

TEST_F(RendererTest, ShadowQualityDarkensTheGroundUnderABox) {
    TopDownScene(R"(, {"name": "Roof", "transform": {"position": [0, 3, 0], "scale": [3, 0.2, 3]},
                      "components": [{"type": "MeshRenderer", "Mesh": "Box", "Material": "asset:MatGatePost"}]})");
    // The sun is nearly overhead: the roof's shadow falls just beside it on the ground. Compare a ground
    // pixel there across qualities.
    const struct {
        engine::ShadowQuality quality;
        bool shadowed;
    } cases[] = {{engine::ShadowQuality::Disable, false},
                 {engine::ShadowQuality::HardOnly, true},
                 {engine::ShadowQuality::All, true}};
    // Set by the first case, the one without shadows, which therefore has to stay first in the
    // table: the other cases are measured against it.
    int lit = -1;
    for (const auto& c : cases) {
        Eng().time().shadowQuality = c.quality;
        const Image image = Frame();
        // Darkest ground pixel along a ring around the roof's image.
        int darkest = 1000;
        // Visits every second pixel in both directions. The ground, 10 units deep, covers rows of
        // about 21 to 299, which the range follows.
        for (int y = 20; y < 300; y += 2)
            for (int x = 10; x < 230; x += 2) {
                const uint8_t* p = image.At(x, y);
                // Only greyish pixels count as ground. The background #A7C5EB has red 167 against
                // blue 235, a gap of 68, and is passed over.
                if (std::abs(p[0] - p[2]) < 30) darkest = std::min(darkest, Brightness(p));
            }
        if (!c.shadowed) {
            lit = darkest;
        } else {
            // A drop of 60 in the sum is 20 a channel on average, well beyond rounding.
            EXPECT_LT(darkest, lit - 60) << "quality " << static_cast<int>(c.quality);
        }
    }
}

TEST_F(RendererTest, FadeMaterialsBlendAndOpaqueOnesCover) {
    auto fade = std::make_shared<engine::Material>();
    fade->MainColor = engine::Color(1, 0, 0, 0.5f);
    fade->Unlit = true;
    fade->RenderQueue = 3000;
    fade->SetInt("_SrcBlend", 5);
    fade->SetInt("_DstBlend", 10);
    fade->SetInt("_ZWrite", 0);
    auto white = std::make_shared<engine::Material>();
    white->Unlit = true;
    TopDownScene();
    auto* scene = Eng().ActiveScene();
    scene->FindObject("Ground")->GetComponent<engine::MeshRenderer>()->SharedMaterial = white;
    auto* quad = scene->CreateObject("Quad");
    quad->transform().SetPosition(Vec3(0, 1, 0));
    // The same 90 degree tilt as the camera's lays the quad flat and facing it. From 9 units away
    // its 4 units span about 123 pixels, so the centre pixel is well inside.
    quad->transform().SetEulerAngles(Vec3(90, 0, 0));
    quad->transform().SetLocalScale(Vec3(4));
    auto* r = quad->AddComponent<engine::MeshRenderer>();
    r->Mesh = engine::MeshKind::Quad;
    // The quad and the test hold the same material object, so the changes made to `fade` further
    // down reach the next frame without assigning it again.
    r->SharedMaterial = fade;
    Image image = Frame();
    const uint8_t* centre = image.At(120, 160);
    EXPECT_NEAR(centre[0], 255, 3);
    // Half red over white: green and blue come to 0.5 * 0 + 0.5 * 255, about 128, while red stays
    // at 255.
    EXPECT_NEAR(centre[1], 128, 12);
    EXPECT_NEAR(centre[2], 128, 12);
    // The same colour drawn opaque ignores its alpha.
    fade->RenderQueue = -1;
    // The blend and depth settings made above must go as well as the queue, or the quad would
    // still be set up to mix with the white ground.
    fade->Ints.clear();
    image = Frame();
    centre = image.At(120, 160);
    EXPECT_NEAR(centre[0], 255, 3);
    // White showing through would lift green towards 128; near zero means that the quad covers the
    // ground.
    EXPECT_LT(centre[1], 10);
}

TEST_F(RendererTest, ThePaintMaskTintsTheSurface) {
    TopDownScene();
    auto mask = std::make_shared<engine::Texture>(64, 64);
    // Channel 1 (the ally colour) over the image's left half.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 32; ++x)
            mask->Pixels()[(y * 64 + x) * 4 + 1] = 255;
    auto ground = Eng().ActiveScene()->FindObject("Ground")->GetComponent<engine::MeshRenderer>();
    // The mask and the unlit flag are set through separate calls, so both must reach the same
    // instance, the one the ground is drawn with.
    ground->MaterialInstance().PaintMask = mask;
    ground->MaterialInstance().Unlit = true;
    Image image = Frame();
    // Camera looks down with +Z up the image: image left is -X, which is the texture's left (u along +X).
    const uint8_t* left = image.At(40, 160);
    // Pixel 200 is 80 right of the centre, about 2.9 units, so u is near 0.79 and falls on texel
    // 50, in the half not painted yet. Pixel 40 mirrors it at texel 13, in the painted half.
    const uint8_t* right = image.At(200, 160);
    EXPECT_NEAR(left[0], 0x2F, 4);
    EXPECT_NEAR(left[2], 0xED, 4);
    EXPECT_NEAR(right[0], 0xE8, 4);
    // Painting more and marking the texture changed shows at the next frame.
    for (int y = 0; y < 64; ++y)
        for (int x = 32; x < 64; ++x)
            mask->Pixels()[(y * 64 + x) * 4 + 0] = 255;
    // The new bytes were written straight through the pointer from `Pixels()`; this call is what
    // announces them, so it has to follow the writes.
    mask->MarkChanged();
    image = Frame();
    EXPECT_NEAR(image.At(200, 160)[0], 0xEB, 4);
    EXPECT_NEAR(image.At(200, 160)[1], 0x57, 4);
}

TEST_F(RendererTest, TexturesLieUprightOnThePlane) {
    TopDownScene();
    // Top half red, bottom half blue; the left half full, the right half half as bright.
    auto image = std::make_shared<engine::Texture>(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            uint8_t* p = image->Pixels() + (y * 8 + x) * 4;
            // Colour tells top from bottom and brightness tells left from right, so one picture
            // shows a flip in either direction.
            const uint8_t level = x < 4 ? 255 : 128;
            p[0] = y < 4 ? level : 0;
            p[2] = y < 4 ? 0 : level;
            p[3] = 255;
        }
    auto* ground = Eng().ActiveScene()->FindObject("Ground")->GetComponent<engine::MeshRenderer>();
    ground->MaterialInstance().MainTexture = image;
    ground->MaterialInstance().Unlit = true;
    ground->MaterialInstance().MainColor = engine::Color(1);
    const Image frame = Frame();
    // The camera looks down with +Z up the picture: the image's top (v = 1) is at +Z, its left (u = 0) at -X.
    // The plane's quarter points (-2.5, 2.5) and (2.5, -2.5) land 69 pixels from the centre.
    const uint8_t* topLeft = frame.At(51, 91);
    const uint8_t* bottomRight = frame.At(189, 229);
    // Turned upside down, this point would be blue; mirrored, its red would be about 128 and miss
    // the 200.
    EXPECT_GT(topLeft[0], 200);
    EXPECT_LT(topLeft[2], 60);
    EXPECT_GT(bottomRight[2], 90);
    // The upper bound matters as much as the lower: blue at 255 here would be the left half's.
    EXPECT_LT(bottomRight[2], 170);
    EXPECT_LT(bottomRight[0], 60);
}

TEST_F(RendererTest, GuiLabelsAndTheSkyNeedNoCamera) {
    struct Label : engine::Behaviour {
        void OnImmediateGui() override {
            engine::GuiLabel l;
            l.rect = {0, 0, 240, 40};
            l.text = "16.7 ms (60 fps)";
            l.fontSize = 30;
            l.color = engine::Color(0, 0, 0.5f, 1);
            engine().gui().Label(l);
        }
    };
    // With no objects at all there is no camera, so the label and the background are all that can
    // be drawn.
    LoadSceneJson(R"({"objects": []})");
    Eng().ActiveScene()->CreateObject("Fps")->AddComponent<Label>();
    const Image image = Frame();
    size_t ink = 0;
    // Full ink has red 0 and blue about 128. Asking for blue above 60 with red below 60 also takes
    // partly covered edge pixels but leaves out black.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 240; ++x)
            ink += image.At(x, y)[2] > 60 && image.At(x, y)[0] < 60;
    EXPECT_GT(ink, 150u) << "dark blue text in the top strip";
    size_t below = 0;
    // One column through the middle, starting 20 rows under the label's rectangle. It also shows
    // that the background itself does not count as ink.
    for (int y = 60; y < 320; ++y)
        below += image.At(120, y)[2] > 60 && image.At(120, y)[0] < 60;
    EXPECT_EQ(below, 0u);
}

TEST_F(RendererTest, NoScreenshotBeforeTheFirstFrameAndNoneWhileNotDrawing) {
    std::string error;
    EXPECT_FALSE(_host->SaveScreenshot(_dir / "early.png", &error));
    EXPECT_NE(error.find("no frame"), std::string::npos);
    _host->SetDrawing(false);
    TopDownScene();
    RunFrames(3);
    // The engine has stepped three frames by now, but with drawing off there is still no picture
    // to save.
    EXPECT_FALSE(_host->SaveScreenshot(_dir / "still.png", &error));
    _host->SetDrawing(true);
    RunFrames(1);
    EXPECT_TRUE(_host->SaveScreenshot(_dir / "now.png", &error)) << error;
    EXPECT_EQ(ReadPng(_dir / "now.png").width, 240);
}

// An offscreen surface whose GL context a test takes away and gives back, as a browser does with a page's.
class LosableSurface : public render::Surface {
public:
    explicit LosableSurface(std::unique_ptr<render::Surface> inner) : _inner(std::move(inner)) {}
    void MakeCurrent() override { _inner->MakeCurrent(); }
    void Swap() override { _inner->Swap(); }
    engine::Vec2 Size() const override { return _inner->Size(); }
    engine::Vec2 DrawableSize() const override { return _inner->DrawableSize(); }
    bool PumpEvents() override { return _inner->PumpEvents(); }
    bool Attended() const override { return !lost; }
    engine::IInputSource& Input() override { return _inner->Input(); }
    bool OpenUrl(const std::string& url) override { return _inner->OpenUrl(url); }
    bool Offscreen() const override { return true; }
    bool ContextLost() const override { return lost; }
    // Reports a restoration once and clears the flag in the same step, so later polls do not see
    // it again.
    bool TakeContextRestored() override { return std::exchange(restored, false); }

    bool lost = false, restored = false;

private:
    std::unique_ptr<render::Surface> _inner;
};

TEST_F(RendererTest, ALostContextPausesAndDrawsNothingAndARestoredOneGetsANewRendererThatDrawsTheSame) {
    // The fixture's host is dropped before another is made for the same engine.
    _host.reset();
    auto surface = std::make_unique<LosableSurface>(backend::MakeOffscreenSurface(240, 320, false));
    // Taken before the surface is moved into the host: the move passes on ownership but the object
    // stays where it is, so the test can still set its flags while the host keeps it.
    LosableSurface& losable = *surface;
    _host = std::make_unique<render::Host>(Eng(), std::move(surface));
    TopDownScene(R"(, {"name": "Box", "transform": {"position": [0, 0.5, 0]},
        "components": [{"type": "MeshRenderer", "Mesh": "Box", "Material": "asset:MatAlly"}]})");
    _host->PumpEvents();
    const Image before = Frame();
    EXPECT_GT(CountNear(before, "#2F80ED", 50), 200u);

    losable.lost = true;
    // Pumping comes before the frame in each round, so the host can notice the loss before the
    // engine steps.
    for (int i = 0; i < 3; ++i) {
        _host->PumpEvents();
        Eng().Frame();
    }
    EXPECT_TRUE(Eng().IsPaused());
    Image none;
    // Read directly, since `Frame()` expects the read to succeed.
    EXPECT_FALSE(_host->ReadFrame(none.rgba, none.width, none.height))
        << "nothing is read from a lost context";
    // Still the first renderer: three rounds without a context must not make new ones.
    EXPECT_EQ(_host->RenderersMade(), 1);

    losable.lost = false;
    losable.restored = true;
    _host->PumpEvents();
    EXPECT_EQ(_host->RenderersMade(), 2);
    Eng().Frame();  // the frame after the pause
    const Image after = Frame();
    ASSERT_EQ(after.rgba.size(), before.rgba.size());
    size_t different = 0;
    for (size_t i = 0; i < before.rgba.size(); ++i)
        different += std::abs(before.rgba[i] - after.rgba[i]) > 2;
    EXPECT_EQ(different, 0u) << "programs, meshes, textures and targets made again";
    EXPECT_FALSE(Eng().IsPaused());
}

TEST_F(RendererTest, SamplesChangeFromTheNextFrameWithTheSamePicture) {
    _host.reset();
    _host = std::make_unique<render::Host>(Eng(), backend::MakeOffscreenSurface(240, 320, false),
                                           render::HostOptions{.msaaSamples = 4});
    TopDownScene(
        R"(, {"name": "Box", "transform": {"position": [0, 0.5, 0], "rotation": [0, 30, 0], "scale": 3},
        "components": [{"type": "MeshRenderer", "Mesh": "Box", "Material": "asset:MatAlly"}]})");
    const Image smooth = Frame();
    EXPECT_EQ(_host->Quality().samples, 4);
    _host->GetRenderer().SetSamples(0);
    EXPECT_EQ(_host->Quality().samples, 0);
    const Image plain = Frame();
    ASSERT_EQ(plain.rgba.size(), smooth.rgba.size());
    size_t different = 0;
    // Steps by whole pixels and compares red alone. The wide margin of 40 ignores small shifts in
    // shade and catches edges that turned from blended to hard.
    for (size_t i = 0; i < plain.rgba.size(); i += 4)
        different += std::abs(plain.rgba[i] - smooth.rgba[i]) > 40;
    EXPECT_GT(different, 0u) << "the edges are no longer smoothed";
    // At most 76800 / 50 = 1536 pixels may differ. The box is turned by 30 degrees so that its
    // edges slope across the pixel grid, where smoothing shows.
    EXPECT_LT(different, plain.rgba.size() / 4 / 50) << "only the edges differ";
    _host->GetRenderer().SetSamples(1000);
    EXPECT_LE(_host->Quality().samples, 64) << "as far as the context allows";
}

// Small text is drawn with every stroke: a line at 14 pixels carries, column by column, the ink of the same
// line drawn three times as large and shrunk to its size (the page's labels at its lowest density on a
// phone are this small).
TEST_F(RendererTest, SmallTextKeepsEveryStrokeOfLargeText) {
    // Draws the line on a white target of its own size, 260 by 24 at scale 1 and 780 by 72 at
    // scale 3, and returns the ink in 260 columns either way. The pixels are read after
    // `EndFrame`, from the renderer and not through the host.
    auto ink = [&](float scale) {
        const int width = static_cast<int>(260 * scale), height = static_cast<int>(24 * scale);
        engine::OverlayItem text;
        text.kind = engine::OverlayItem::Kind::Text;
        text.text = "rope end onto your leader. r f t";
        text.size = engine::Vec2(static_cast<float>(width), static_cast<float>(height));
        text.fontSize = 14 * scale;
        text.color = engine::Color(0.2f, 0.2f, 0.2f, 1);
        text.alignment = engine::TextAnchor::MiddleLeft;
        render::Renderer& renderer = _host->GetRenderer();
        renderer.BeginFrame(width, height, engine::Color(1, 1, 1, 1));
        renderer.DrawOverlay({text}, Eng().fonts());
        renderer.EndFrame();
        Image image;
        EXPECT_TRUE(renderer.ReadPixels(image.rgba, image.width, image.height));
        // Ink a column of the small line's size: the scale x scale blocks of the large line summed.
        std::vector<double> columns(260, 0.0);
        // At scale 3, x = 779 falls in column 259, and dividing by 9 makes a fully inked 3 by 3
        // block weigh as much as one inked pixel of the small line. Green stands for all channels
        // because the text is grey on white.
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                columns[static_cast<size_t>(x / static_cast<int>(scale))] +=
                    (255.0 - image.At(x, y)[1]) / (scale * scale);
        return columns;
    };
    const std::vector<double> small = ink(1), large = ink(3);
    double smallTotal = 0, largeTotal = 0;
    for (size_t x = 0; x < small.size(); ++x) {
        smallTotal += small[x];
        largeTotal += large[x];
    }
    // Stops here if the large line came out blank, before its total is divided by.
    ASSERT_GT(largeTotal, 0);
    EXPECT_NEAR(smallTotal / largeTotal, 1.0, 0.1) << "as much ink in all";
    // Glyph by glyph (bins of five columns, about a letter), no stroke gone.
    for (size_t bin = 0; bin + 5 <= small.size(); bin += 5) {
        double s = 0, l = 0;
        for (size_t x = bin; x < bin + 5; ++x) {
            s += small[x];
            l += large[x];
        }
        // Bins with less than half a percent of the line's ink are gaps between letters or empty
        // margin, where a ratio would say little.
        if (l > largeTotal / 200) {
            // Only a lower bound, as a lost stroke makes a bin lighter; too much ink overall is
            // caught by the comparison of totals.
            EXPECT_GT(s, 0.85 * l) << "columns " << bin << " to " << bin + 4;
        }
    }
}

}  // namespace
}  // namespace haul::test
