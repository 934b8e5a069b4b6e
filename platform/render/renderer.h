#pragma once
// The OpenGL 3.3 renderer. It draws a gathered frame (FrameData) into an offscreen framebuffer (multisampled
// when asked), then the screen overlay and the GUI labels over it, and resolves the result into a readable
// image that a window shows and a screenshot reads. Needs a current GL 3.3 core context for its whole life.
//
// Order within a frame: shadow map (casters, from the light) -> opaque and cut-out batches by render queue ->
// tubes -> blended objects back to front -> particles -> world texts -> overlay (UI canvases) -> GUI labels.
// GL objects are named by their uint32_t ids here; the loader's header stays in the renderer's sources.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/engine/components/font.h"
#include "platform/engine/components/gui.h"
#include "platform/engine/components/overlay.h"
#include "platform/engine/resources/asset.h"
#include "platform/render/frame_data.h"
#include "platform/render/gl_program.h"

namespace haul::render {

struct RendererOptions {
    int msaaSamples = 4;
    int shadowMapSize = kDefaultShadowMapSize;
    // Instanced batches; off, every object is its own draw call (for comparison).
    bool instancing = true;
};

struct RenderStats {
    uint32_t drawCalls = 0;
    uint32_t instances = 0;
    uint32_t shadowDrawCalls = 0;
};

class Renderer {
public:
    // Throws std::runtime_error when the context lacks what the renderer needs or a shader fails.
    explicit Renderer(RendererOptions options = {});
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void SetInstancing(bool instancing) { _options.instancing = instancing; }
    // Samples a pixel from the next frame on (0: none), as far as the context allows.
    void SetSamples(int samples);
    int Samples() const { return _samples; }
    // The context this renderer made its objects in is gone (a browser took it away): they are forgotten, not
    // deleted (deleting them in another context is an error), and the renderer is only good for destroying.
    void AbandonContext();
    bool Instancing() const { return _options.instancing; }
    int ShadowMapSize() const { return _options.shadowMapSize; }

    // Starts a frame of `width` x `height` pixels cleared to `clear`.
    void BeginFrame(int width, int height, engine::Color clear);
    void DrawScene(const FrameData& frame);
    // Screen-space elements, pixels with the origin at the bottom-left, back to front.
    void DrawOverlay(const std::vector<engine::OverlayItem>& items, engine::Fonts& fonts);
    // GUI labels (top-left origin rectangles), over everything.
    void DrawGui(const std::vector<engine::GuiLabel>& labels, engine::Fonts& fonts);
    // Resolves the frame into the readable image.
    void EndFrame();
    // Copies the last resolved frame into a framebuffer (0: the window), scaled to its size.
    void Present(uint32_t framebuffer, int width, int height);
    // The last resolved frame as RGBA, top row first; false before the first frame.
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);
    bool HasFrame() const { return _hasFrame; }
    // Waits until the last frame is drawn: a browser's finish() returns before its GL process has drawn, a
    // read of one of the frame's pixels does not.
    void WaitUntilDrawn();

    const RenderStats& Stats() const { return _stats; }
    int Width() const { return _width; }
    int Height() const { return _height; }

private:
    struct GpuMesh {
        uint32_t vao = 0, vbo = 0, ebo = 0;
        int32_t indexCount = 0;
        bool doubleSided = false;
    };
    struct GpuTexture {
        uint32_t id = 0;
        uint64_t version = 0;
        int width = 0, height = 0;
        std::weak_ptr<engine::Texture> source;
    };
    struct OverlayVertex {
        float position[2];
        float local[2];
        float uv[2];
        float color[4];
        float shape[4];
        float mode;
    };

    // What the constructor makes, in order.
    void CreatePrograms();
    void CreateMeshes();
    void CreateParticleBuffers();
    void CreateTextBuffers();
    void CreateOverlayBuffers();
    void CreateWhiteTexture();
    void CreateShadowMap();
    void CreateMesh(GpuMesh& mesh, const MeshData& data, bool doubleSided);
    void BindInstanceAttributes(uint32_t buffer, size_t byteOffset);
    void SetConstantInstance(const engine::Color& color);
    void EnsureTargets(int width, int height);
    void DestroyTargets();
    uint32_t TextureFor(const std::shared_ptr<engine::Texture>& texture, bool mipmaps);
    void PurgeTextures();

    // DrawScene's passes, in order.
    void UploadTubes(const FrameData& frame);
    void DrawShadows(const FrameData& frame);
    uint32_t DrawOpaque(const FrameData& frame);
    void DrawTubes(const FrameData& frame);
    void DrawBlended(const FrameData& frame, uint32_t blendedBase);
    void DrawParticles(const FrameData& frame);
    void DrawTexts(const FrameData& frame);
    void SetupLit(const FrameData& frame);
    void ApplyMaterial(const engine::Material* material, bool receiveShadows, bool doubleSided);
    void DrawInstances(const GpuMesh& mesh, uint32_t first, uint32_t count, bool shadowPass);
    void UploadInstances(const std::vector<InstanceData>& instances);
    void AppendOverlayItem(const engine::OverlayItem& item, engine::Fonts& fonts,
                           std::vector<OverlayVertex>& out,
                           std::vector<std::pair<uint32_t, size_t>>& batches);
    void FlushOverlay(const std::vector<OverlayVertex>& vertices,
                      const std::vector<std::pair<uint32_t, size_t>>& batches);

    RendererOptions _options;
    RenderStats _stats;
    GlProgram _lit, _shadow, _particle, _text, _overlay;
    GpuMesh _meshes[static_cast<int>(MeshId::Count)];
    GpuMesh _tube;
    uint32_t _instanceBuffer = 0;
    size_t _instanceCapacity = 0;
    uint32_t _particleVao = 0, _particleQuad = 0, _particleBuffer = 0;
    uint32_t _textVao = 0, _textBuffer = 0;
    uint32_t _overlayVao = 0, _overlayBuffer = 0;
    uint32_t _whiteTexture = 0;

    uint32_t _shadowFbo = 0, _shadowTexture = 0;
    uint32_t _sceneFbo = 0, _sceneColor = 0, _sceneDepth = 0;
    uint32_t _resolveFbo = 0, _resolveColor = 0;
    int _width = 0, _height = 0, _samples = 0, _maxSamples = 0;
    bool _hasFrame = false;
    uint64_t _frames = 0;

    std::unordered_map<const engine::Texture*, GpuTexture> _textures;
    std::vector<InstanceData> _scratchInstances;
    std::vector<OverlayVertex> _overlayVertices;
    std::vector<std::pair<uint32_t, size_t>> _overlayBatches;
    std::vector<engine::PlacedGlyph> _glyphs;
    engine::Font* _usedFonts[2] = {nullptr, nullptr};  // regular, bold: laid out since the last upload
};

}  // namespace haul::render
