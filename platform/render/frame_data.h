#pragma once
// What one frame draws, gathered from the scene on the CPU (FrameCollector) and handed to the GL renderer.
// Nothing in here touches GL, so the gathering (instancing groups, culling, poses) is testable headless.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/components/camera.h"
#include "platform/engine/components/material.h"
#include "platform/engine/core/math.h"
#include "platform/engine/resources/asset.h"
#include "platform/render/mesh_builder.h"

namespace haul::render {

// The meshes the renderer keeps: the primitives, in MeshKind order, then the arm of capsule characters and
// two coarser capsules for characters that are small on the screen and for their shadows.
enum class MeshId : uint8_t {
    Box,
    Sphere,
    Capsule,
    Cylinder,
    Plane,
    Quad,
    Arm,
    CapsuleCoarse,
    CapsuleTiny,
    Count
};

struct InstanceData {
    engine::Mat4 model{1.0f};
    engine::Vec4 color{1.0f};
};

// Instances [first, first + count) of one mesh with one material; drawn with one instanced call.
struct DrawBatch {
    MeshId mesh = MeshId::Box;
    const engine::Material* material = nullptr;  // none: the default material (light grey)
    bool receiveShadows = true;
    int queue = engine::Material::kOpaqueQueue;
    uint32_t first = 0;
    uint32_t count = 0;
};

struct BlendedDraw {
    MeshId mesh = MeshId::Box;
    const engine::Material* material = nullptr;
    bool receiveShadows = true;
    InstanceData instance;
    int queue = engine::Material::kBlendedQueue;
    float depth = 0;  // along the camera's forward axis
};

struct TubeDraw {
    const engine::Material* material = nullptr;
    engine::Color color{1.0f};
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    bool castShadows = true;
};

struct ParticleInstance {
    engine::Vec4 positionSize{0};  // xyz centre, w diameter
    engine::Vec4 color{1.0f};
};

struct TextVertex {
    engine::Vec3 position{0};
    engine::Vec2 uv{0};
    engine::Vec4 color{1.0f};
};

struct TextDraw {
    std::shared_ptr<engine::Texture> atlas;
    uint32_t first = 0;  // vertices, six per glyph
    uint32_t count = 0;
    engine::Color outlineColor{0};
    float outline = 0;  // in the atlas's distance units (0..0.5)
    float depth = 0;
};

struct ViewData {
    engine::Mat4 view{1.0f};
    engine::Mat4 projection{1.0f};
    engine::Mat4 viewProjection{1.0f};
    engine::Vec3 position{0};
    engine::Vec3 right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
    float nearClip = 0.3f, farClip = 1000.0f, fieldOfView = 60.0f, aspect = 1.0f;
};

struct LightData {
    engine::Vec3 direction{0, -1, 0};  // the way the light travels
    engine::Vec3 color{1.0f};          // colour times intensity
    bool shadows = true;
    float shadowStrength = 0.75f;
};

struct ShadowView {
    bool enabled = false;
    bool soft = false;
    engine::Mat4 lightViewProjection{1.0f};
    float texelWorld = 0.05f;  // world size of one shadow-map texel
};

// A scene's fog, ambient light and shadow range: what RenderSettings authors, and the look of a scene without
// one (these defaults).
struct SceneLook {
    bool Fog = true;
    engine::Color FogColor{0, 0, 0, 0};  // alpha 0: the main camera's background colour
    float FogStart = 45.0f;              // distance from the camera, world units
    float FogEnd = 170.0f;
    engine::Color AmbientSky{0.52f, 0.55f, 0.62f, 1};
    engine::Color AmbientGround{0.42f, 0.39f, 0.36f, 1};
    float ShadowDistance = 70.0f;  // shadows are drawn up to this distance from the camera
};
inline constexpr SceneLook kDefaultLook{};

// The shadow map's side in texels, unless the renderer is told otherwise.
inline constexpr int kDefaultShadowMapSize = 2048;

struct EnvironmentData {
    engine::Color background = engine::Camera::kDefaultBackground;
    bool fog = kDefaultLook.Fog;
    engine::Color fogColor = engine::Camera::kDefaultBackground;
    float fogStart = kDefaultLook.FogStart, fogEnd = kDefaultLook.FogEnd;
    engine::Color ambientSky = kDefaultLook.AmbientSky;
    engine::Color ambientGround = kDefaultLook.AmbientGround;
};

struct FrameStats {
    uint32_t renderers = 0;  // mesh renderers looked at
    uint32_t culled = 0;     // of those, outside the camera's view
    uint32_t batches = 0;
};

struct FrameData {
    bool hasCamera = false;
    ViewData view;
    LightData light;
    ShadowView shadow;
    EnvironmentData environment;

    std::vector<InstanceData> instances;  // visible opaque and cut-out instances, batch by batch
    std::vector<DrawBatch> opaque;        // in queue order
    std::vector<InstanceData> casterInstances;
    std::vector<DrawBatch> casters;
    std::vector<BlendedDraw> blended;  // back to front
    MeshData tubeMesh;                 // every tube of the frame, world space
    std::vector<TubeDraw> tubes;
    std::vector<ParticleInstance> particles;  // back to front
    std::vector<TextVertex> textVertices;
    std::vector<TextDraw> texts;  // back to front
    FrameStats stats;

    void Clear();
};

}  // namespace haul::render
