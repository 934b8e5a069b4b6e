/*
 * Draws a FrameData with OpenGL into a multisampled framebuffer, then resolves it into a texture
 * that can be shown or read back. A frame runs BeginFrame, DrawScene, DrawOverlay or DrawGui,
 * EndFrame, then Present or ReadPixels. DrawScene fills the shadow map first, then draws opaque
 * batches, tubes, blended objects, particles and texts, and these steps share GL state and one
 * instance buffer, so their order matters. Most GPU objects are made in the constructor; the frame
 * targets follow the size and sample count, and TextureFor uploads textures on first use.
 */
#include "platform/render/renderer.h"

#include "platform/render/gl.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "platform/engine/components/font.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/pose.h"
#include "platform/render/shaders.h"

namespace haul::render {
namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

// The engine's blend factor numbers (see Material) to GL.
GLenum BlendFactor(int value) {
    // A material's 5 and 10 become GL_SRC_ALPHA and GL_ONE_MINUS_SRC_ALPHA, ordinary transparency;
    // 1 and 0 become GL_ONE and GL_ZERO, which SetBlend takes as no blending.
    switch (value) {
        case 0:
            return GL_ZERO;
        case 1:
            return GL_ONE;
        case 2:
            return GL_DST_COLOR;
        case 3:
            return GL_SRC_COLOR;
        case 4:
            return GL_ONE_MINUS_DST_COLOR;
        case 5:
            return GL_SRC_ALPHA;
        case 6:
            return GL_ONE_MINUS_SRC_COLOR;
        case 7:
            return GL_DST_ALPHA;
        case 8:
            return GL_ONE_MINUS_DST_ALPHA;
        case 9:
            return GL_SRC_ALPHA_SATURATE;
        case 10:
            return GL_ONE_MINUS_SRC_ALPHA;
        // A number outside 0 to 10 counts as one, so GL still gets a valid factor.
        default:
            return GL_ONE;
    }
}

// Source one with destination zero would just overwrite, so blending is switched off for it. The
// alpha factors are fixed: over an alpha of 1, a source alpha of 0.4 gives 0.4 + 1 * (1 - 0.4) =
// 1, so blended draws leave a frame cleared to alpha 1 opaque.
void SetBlend(GLenum src, GLenum dst) {
    if (src == GL_ONE && dst == GL_ZERO) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    // Keep the image's alpha opaque: colour blends as asked, alpha accumulates coverage.
    glBlendFuncSeparate(src, dst, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// Alpha-blended, seen from both sides, behind what is nearer but hiding nothing behind it.
void SetSeeThroughState() {
    SetBlend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The depth test stays as DrawScene set it; just the writes stop. DrawScene turns them on
    // again after its last pass.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
}

}  // namespace

// Needs a current GL context, since shaders, meshes and buffers are made at once. The frame
// targets wait for BeginFrame, which brings the size.
Renderer::Renderer(RendererOptions options) : _options(options) {
    if (!GlHasNeededVersion()) throw std::runtime_error("OpenGL 3.3 or OpenGL ES 3.0 or newer is needed");
    CreatePrograms();
    CreateMeshes();
    CreateParticleBuffers();
    CreateTextBuffers();
    CreateOverlayBuffers();
    CreateWhiteTexture();
    CreateShadowMap();
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    _maxSamples = static_cast<int>(maxSamples);
    // A request beyond the driver's limit is lowered, not refused: 8 with a limit of 4 gives 4. A
    // negative one gives 0, no multisampling.
    _samples = std::clamp(_options.msaaSamples, 0, _maxSamples);
}

// Compares after clamping, so asking for 16 when the limit and the current count are both 8
// rebuilds nothing. Must not run between BeginFrame and EndFrame, as it deletes the framebuffer
// being drawn into.
void Renderer::SetSamples(int samples) {
    const int clamped = std::clamp(samples, 0, _maxSamples);
    if (clamped == _samples) return;
    _samples = clamped;
    DestroyTargets();  // made again at the next frame, with the new count
}

// For a context that is already gone: its GL names mean nothing any more, so they are zeroed
// without being deleted. The destructor then passes zeros, which GL's delete calls ignore. Meshes,
// programs and buffers are made in the constructor alone, so drawing again takes a new Renderer.
void Renderer::AbandonContext() {
    for (GpuMesh& m : _meshes)
        m = GpuMesh{};
    _tube = GpuMesh{};
    _instanceBuffer = 0;
    _instanceCapacity = 0;
    _particleVao = _particleQuad = _particleBuffer = 0;
    _textVao = _textBuffer = 0;
    _overlayVao = _overlayBuffer = 0;
    _whiteTexture = 0;
    _shadowFbo = _shadowTexture = 0;
    _sceneFbo = _sceneColor = _sceneDepth = _resolveFbo = _resolveColor = 0;
    _textures.clear();
    for (GlProgram* program : {&_lit, &_shadow, &_particle, &_text, &_overlay})
        program->Abandon();
    _hasFrame = false;
}

// The lit and shadow programs draw from the same mesh vertex arrays, so their vertex shaders must
// agree on the attribute numbers set in CreateMesh and BindInstanceAttributes.
void Renderer::CreatePrograms() {
    _lit = GlProgram("lit", shaders::kLitVertex, shaders::kLitFragment);
    _shadow = GlProgram("shadow", shaders::kShadowVertex, shaders::kShadowFragment);
    _particle = GlProgram("particle", shaders::kParticleVertex, shaders::kParticleFragment);
    _text = GlProgram("text", shaders::kTextVertex, shaders::kTextFragment);
    _overlay = GlProgram("overlay", shaders::kOverlayVertex, shaders::kOverlayFragment);
}

void Renderer::CreateMeshes() {
    glGenBuffers(1, &_instanceBuffer);
    // Takes the MeshKind values from 0 to Quad, each into the slot of the same number; a kind
    // added after Quad would get no mesh here. Plane and Quad are flat sheets, marked double-sided
    // so that they do not vanish from behind.
    for (int k = 0; k < static_cast<int>(engine::MeshKind::Quad) + 1; ++k) {
        const auto kind = static_cast<engine::MeshKind>(k);
        CreateMesh(_meshes[k], BuildPrimitive(kind),
                   kind == engine::MeshKind::Plane || kind == engine::MeshKind::Quad);
    }
    CreateMesh(_meshes[static_cast<int>(MeshId::Arm)], BuildCapsule(kArmRadius, kArmLength, 8, 2), false);
    // Two cheaper capsules of equal size, 0.5 in radius and 2 high, so one can replace the other
    // under the same instance matrix.
    CreateMesh(_meshes[static_cast<int>(MeshId::CapsuleCoarse)], BuildCapsule(0.5f, 2.0f, 10, 3), false);
    CreateMesh(_meshes[static_cast<int>(MeshId::CapsuleTiny)], BuildCapsule(0.5f, 2.0f, 6, 1), false);
    // No geometry yet: this fixes the vertex layout, and UploadTubes fills the buffers. Tube draws
    // take their index counts from the frame, not from this mesh's count of 0.
    CreateMesh(_tube, MeshData{}, false);
}

// Particles: one quad, instanced.
void Renderer::CreateParticleBuffers() {
    glGenVertexArrays(1, &_particleVao);
    glBindVertexArray(_particleVao);
    // Two triangles making a unit square around the origin, without an index buffer; DrawParticles
    // passes their 6 vertices to its draw call.
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    glGenBuffers(1, &_particleQuad);
    glBindBuffer(GL_ARRAY_BUFFER, _particleQuad);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glGenBuffers(1, &_particleBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, _particleBuffer);
    // Two Vec4s per particle: attribute 1 at byte 0, attribute 2 at byte 16. The divisor of 1
    // makes them advance per particle, while the corner in attribute 0 advances per vertex.
    for (GLuint a = 1; a <= 2; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                              reinterpret_cast<const void*>(sizeof(Vec4) * (a - 1)));
        glVertexAttribDivisor(a, 1);
    }
}

// The vertex array remembers the buffer's name and the layout, so DrawTexts can replace the
// contents without describing the attributes again.
void Renderer::CreateTextBuffers() {
    glGenVertexArrays(1, &_textVao);
    glBindVertexArray(_textVao);
    glGenBuffers(1, &_textBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, _textBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(TextVertex),
                          reinterpret_cast<const void*>(offsetof(TextVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(TextVertex),
                          reinterpret_cast<const void*>(offsetof(TextVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(TextVertex),
                          reinterpret_cast<const void*>(offsetof(TextVertex, color)));
}

void Renderer::CreateOverlayBuffers() {
    glGenVertexArrays(1, &_overlayVao);
    glBindVertexArray(_overlayVao);
    glGenBuffers(1, &_overlayBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, _overlayBuffer);
    // Shader location, number of floats and byte offset of each attribute; these must match both
    // OverlayVertex and the overlay shader's inputs.
    const struct {
        GLuint location;
        GLint size;
        size_t offset;
    } overlayAttributes[] = {
        {0, 2, offsetof(OverlayVertex, position)}, {1, 2, offsetof(OverlayVertex, local)},
        {2, 2, offsetof(OverlayVertex, uv)},       {3, 4, offsetof(OverlayVertex, color)},
        {4, 4, offsetof(OverlayVertex, shape)},    {5, 1, offsetof(OverlayVertex, mode)},
    };
    for (const auto& a : overlayAttributes) {
        glEnableVertexAttribArray(a.location);
        glVertexAttribPointer(a.location, a.size, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex),
                              reinterpret_cast<const void*>(a.offset));
    }
    glBindVertexArray(0);
}

// A white pixel for untextured draws, so samplers always have something bound.
void Renderer::CreateWhiteTexture() {
    glGenTextures(1, &_whiteTexture);
    glBindTexture(GL_TEXTURE_2D, _whiteTexture);
    const uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // GL's default minifying filter expects mipmaps, and without them the texture would count as
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

void Renderer::CreateShadowMap() {
    glGenTextures(1, &_shadowTexture);
    glBindTexture(GL_TEXTURE_2D, _shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, _options.shadowMapSize, _options.shadowMapSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling then returns a comparison instead of a depth: 1 where the reference is at most the
    // stored depth, meaning no caster lies nearer to the light.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenFramebuffers(1, &_shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _shadowTexture, 0);
    // There is a depth attachment alone, so colour output is switched off; GL 3.3 could otherwise
    // call the framebuffer incomplete for want of a colour attachment.
    const GLenum noColor = GL_NONE;
    glDrawBuffers(1, &noColor);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("the shadow-map framebuffer is incomplete");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// The context that made these objects must be current, because GL deletes names in whichever
// context is current.
Renderer::~Renderer() {
    DestroyTargets();
    auto destroyMesh = [](GpuMesh& m) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    };
    for (GpuMesh& m : _meshes)
        destroyMesh(m);
    destroyMesh(_tube);
    glDeleteBuffers(1, &_instanceBuffer);
    glDeleteVertexArrays(1, &_particleVao);
    glDeleteBuffers(1, &_particleQuad);
    glDeleteBuffers(1, &_particleBuffer);
    glDeleteVertexArrays(1, &_textVao);
    glDeleteBuffers(1, &_textBuffer);
    glDeleteVertexArrays(1, &_overlayVao);
    glDeleteBuffers(1, &_overlayBuffer);
    glDeleteTextures(1, &_whiteTexture);
    glDeleteTextures(1, &_shadowTexture);
    glDeleteFramebuffers(1, &_shadowFbo);
    for (auto& [key, t] : _textures)
        glDeleteTextures(1, &t.id);
}

void Renderer::CreateMesh(GpuMesh& mesh, const MeshData& data, bool doubleSided) {
    glGenVertexArrays(1, &mesh.vao);
    glGenBuffers(1, &mesh.vbo);
    glGenBuffers(1, &mesh.ebo);
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    // The index buffer binding is stored in the bound vertex array, so this has to happen while
    // mesh.vao is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    // Attributes 3 to 7 advance once per instance. Their pointers are set for each draw by
    // BindInstanceAttributes, or replaced with constants by SetConstantInstance.
    for (GLuint a = 3; a <= 7; ++a)
        glVertexAttribDivisor(a, 1);
    glBindVertexArray(0);
    mesh.indexCount = static_cast<GLsizei>(data.indices.size());
    mesh.doubleSided = doubleSided;
}

// Points attributes 3 to 7 of the bound vertex array at the instances from byteOffset on: 3 to 6
// are the matrix columns, 7 the colour. Attribute 5, for example, reads at byteOffset + 32. Moving
// the pointers does the work of a first-instance argument, which GL 3.3 draw calls lack.
void Renderer::BindInstanceAttributes(GLuint buffer, size_t byteOffset) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    for (GLuint a = 3; a <= 7; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              reinterpret_cast<const void*>(byteOffset + sizeof(Vec4) * (a - 3)));
    }
}

// With the arrays off, GL feeds each vertex the same values, here an identity matrix and one
// colour, as suits meshes already in world space. The on and off switches belong to the bound
// vertex array, so the caller binds the tube's first.
void Renderer::SetConstantInstance(const Color& color) {
    for (GLuint a = 3; a <= 7; ++a)
        glDisableVertexAttribArray(a);
    glVertexAttrib4f(3, 1, 0, 0, 0);
    glVertexAttrib4f(4, 0, 1, 0, 0);
    glVertexAttrib4f(5, 0, 0, 1, 0);
    glVertexAttrib4f(6, 0, 0, 0, 1);
    glVertexAttrib4f(7, color.x, color.y, color.z, color.w);
}

void Renderer::DestroyTargets() {
    if (_sceneFbo) glDeleteFramebuffers(1, &_sceneFbo);
    if (_sceneColor) glDeleteRenderbuffers(1, &_sceneColor);
    if (_sceneDepth) glDeleteRenderbuffers(1, &_sceneDepth);
    if (_resolveFbo) glDeleteFramebuffers(1, &_resolveFbo);
    if (_resolveColor) glDeleteTextures(1, &_resolveColor);
    // A zero _sceneFbo tells EnsureTargets to build again, and lets this method run twice without
    // deleting anything twice.
    _sceneFbo = _sceneColor = _sceneDepth = _resolveFbo = _resolveColor = 0;
}

void Renderer::EnsureTargets(int width, int height) {
    // Checking _sceneFbo forces a rebuild at an unchanged size after SetSamples or AbandonContext
    // has zeroed it.
    if (width == _width && height == _height && _sceneFbo) return;
    DestroyTargets();
    _width = width;
    _height = height;
    // New targets hold no picture, so Present and ReadPixels do nothing until EndFrame has filled
    // them.
    _hasFrame = false;
    glGenRenderbuffers(1, &_sceneColor);
    glBindRenderbuffer(GL_RENDERBUFFER, _sceneColor);
    // Colour and depth must have the same sample count, or the framebuffer is incomplete. A count
    // of 0 gives single-sample storage.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, _samples, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &_sceneDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, _sceneDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, _samples, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &_sceneFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _sceneFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _sceneColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _sceneDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("the frame's framebuffer is incomplete");

    // glReadPixels cannot read a multisampled framebuffer, so EndFrame resolves into this
    // single-sample texture of the same size.
    glGenTextures(1, &_resolveColor);
    glBindTexture(GL_TEXTURE_2D, _resolveColor);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenFramebuffers(1, &_resolveFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _resolveFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _resolveColor, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("the resolve framebuffer is incomplete");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Returns the GL texture mirroring an engine texture, and uploads pixels when the source, size or
// version has changed. An upload binds on the active texture unit, so the unit matters here, and
// callers still bind the result themselves. A null or empty texture gives the white pixel.
GLuint Renderer::TextureFor(const std::shared_ptr<engine::Texture>& texture, bool mipmaps) {
    if (!texture || texture->Width() <= 0 || texture->Height() <= 0) return _whiteTexture;
    GpuTexture& gpu = _textures[texture.get()];
    // The map is keyed by address, and a new texture can land where a freed one was. For the freed
    // one lock() gives null, which differs from the new texture, so the old pixels are not taken
    // for its own.
    const bool sameSource = gpu.id && gpu.source.lock() == texture;
    if (!sameSource || gpu.width != texture->Width() || gpu.height != texture->Height()) {
        if (gpu.id) glDeleteTextures(1, &gpu.id);
        glGenTextures(1, &gpu.id);
        glBindTexture(GL_TEXTURE_2D, gpu.id);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->Width(), texture->Height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, texture->Pixels());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
        gpu.source = texture;
        gpu.width = texture->Width();
        gpu.height = texture->Height();
        gpu.version = texture->Version();
    } else if (gpu.version != texture->Version()) {
        // Updating in place keeps the GL name, which overlay batches may have recorded already.
        // Mipmaps do not follow level 0 by themselves, so they are made again.
        glBindTexture(GL_TEXTURE_2D, gpu.id);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture->Width(), texture->Height(), GL_RGBA,
                        GL_UNSIGNED_BYTE, texture->Pixels());
        if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
        gpu.version = texture->Version();
    }
    return gpu.id;
}

// The map's weak pointers do not keep an engine texture alive; this deletes the GL copies of those
// that are gone. erase returns the next entry, so the loop does not step after it.
void Renderer::PurgeTextures() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

void Renderer::BeginFrame(int width, int height, Color clear) {
    _stats = RenderStats{};
    // A size of 0, as a minimised window may report, becomes 1, since a zero-sized attachment
    // would make the framebuffer incomplete.
    EnsureTargets(std::max(1, width), std::max(1, height));
    // Walks the whole map, so it runs at frames 120, 240 and so on.
    if (++_frames % 120 == 0) PurgeTextures();
    glBindFramebuffer(GL_FRAMEBUFFER, _sceneFbo);
    glViewport(0, 0, _width, _height);
    // glClear obeys the write masks, so they are opened first. The clear colour's own alpha is
    // ignored in favour of 1.
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(clear.x, clear.y, clear.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Replaces the whole content of the one instance buffer that shadow casters and scene share, so
// draws using one upload must be issued before the next.
void Renderer::UploadInstances(const std::vector<InstanceData>& instances) {
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    const size_t bytes = instances.size() * sizeof(InstanceData);
    if (bytes > _instanceCapacity) {
        // At least doubles: from 1000 bytes, a need of 1500 gives 2000 and a need of 5000 gives
        // 5000.
        _instanceCapacity = std::max(bytes, _instanceCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_instanceCapacity), nullptr, GL_STREAM_DRAW);
    } else {
        // Orphan the old storage so the driver need not wait for draws still reading it.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_instanceCapacity), nullptr, GL_STREAM_DRAW);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
}

// Draws a run of the uploaded instances from slot `first`. With instancing off each gets its own
// call, so 50 instances count as 50 draw calls instead of 1.
void Renderer::DrawInstances(const GpuMesh& mesh, uint32_t first, uint32_t count, bool shadowPass) {
    if (count == 0) return;
    glBindVertexArray(mesh.vao);
    uint32_t& calls = shadowPass ? _stats.shadowDrawCalls : _stats.drawCalls;
    if (_options.instancing) {
        BindInstanceAttributes(_instanceBuffer, size_t(first) * sizeof(InstanceData));
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(count));
        ++calls;
    } else {
        for (uint32_t i = 0; i < count; ++i) {
            BindInstanceAttributes(_instanceBuffer, size_t(first + i) * sizeof(InstanceData));
            glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, 1);
            ++calls;
        }
    }
    // Shadow draws show the same objects again, so they stay out of the instance count.
    if (!shadowPass) _stats.instances += count;
}

void Renderer::DrawShadows(const FrameData& frame) {
    const int size = _options.shadowMapSize;
    glBindFramebuffer(GL_FRAMEBUFFER, _shadowFbo);
    glViewport(0, 0, size, size);
    glDepthMask(GL_TRUE);
    // Cleared even with shadows off, because SetupLit binds this texture either way; it then holds
    // the farthest depth, not an old frame's casters.
    glClear(GL_DEPTH_BUFFER_BIT);
    if (!frame.shadow.enabled) {
        glBindFramebuffer(GL_FRAMEBUFFER, _sceneFbo);
        glViewport(0, 0, _width, _height);
        return;
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    // Both faces cast, so a flat mesh throws a shadow whichever side faces the light.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Stores depths slightly farther from the light, more so on steep slopes, to keep lit surfaces
    // from shadowing themselves. It is switched off after the pass, or the scene's own depth would
    // shift too.
    glPolygonOffset(1.5f, 3.0f);
    _shadow.Use();
    _shadow.Set("uLightViewProjection", frame.shadow.lightViewProjection);
    UploadInstances(frame.casterInstances);
    for (const DrawBatch& b : frame.casters)
        DrawInstances(_meshes[static_cast<int>(b.mesh)], b.first, b.count, true);
    // Tubes (already in world space).
    if (!frame.tubes.empty()) {
        glBindVertexArray(_tube.vao);
        SetConstantInstance(Color(1));
        for (const TubeDraw& t : frame.tubes) {
            if (!t.castShadows) continue;
            // The last argument is a byte offset into the index buffer: firstIndex 36 gives byte
            // 144.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(t.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(size_t(t.firstIndex) * sizeof(uint32_t)));
            ++_stats.shadowDrawCalls;
        }
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, _sceneFbo);
    glViewport(0, 0, _width, _height);
}

// Uniforms stay with their program, so what holds for the whole frame is set once here, and
// ApplyMaterial changes the rest per draw. The shadow map stays on unit 2, as materials use units
// 0 and 1.
void Renderer::SetupLit(const FrameData& frame) {
    _lit.Use();
    const EnvironmentData& env = frame.environment;
    _lit.Set("uViewProjection", frame.view.viewProjection);
    _lit.Set("uLightViewProjection", frame.shadow.lightViewProjection);
    // Scales with the world size of a shadow texel: 0.04 units per texel gives an offset of 0.06.
    _lit.Set("uNormalOffset", frame.shadow.texelWorld * 1.5f);
    _lit.Set("uLightDirection", frame.light.direction);
    _lit.Set("uLightColor", frame.light.color);
    _lit.Set("uShadowStrength", frame.light.shadowStrength);
    _lit.Set("uAmbientSky", Vec3(env.ambientSky));
    _lit.Set("uAmbientGround", Vec3(env.ambientGround));
    _lit.Set("uCameraPosition", frame.view.position);
    _lit.Set("uFog", env.fog ? 1 : 0);
    _lit.Set("uFogColor", Vec3(env.fogColor));
    _lit.Set("uFogRange", Vec2(env.fogStart, env.fogEnd));
    // 0 is no shadows, 1 hard, 2 soft; the soft flag counts only while shadows are enabled.
    _lit.Set("uShadowMode", frame.shadow.enabled ? (frame.shadow.soft ? 2 : 1) : 0);
    _lit.Set("uShadowTexel", 1.0f / static_cast<float>(_options.shadowMapSize));
    _lit.Set("uMainTexture", 0);
    _lit.Set("uPaintMask", 1);
    _lit.Set("uShadowMap", 2);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, _shadowTexture);
    // Hard shadows take the nearest texel; soft ones filter each of their taps.
    const GLint filter = frame.shadow.soft ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // TextureFor binds its uploads on the active unit, so leaving unit 2 active could push the
    // shadow map out.
    glActiveTexture(GL_TEXTURE0);
}

// Needs the lit program in use, because uniform calls act on the current program. Each switch is
// written both on and off, so nothing carries over from the draw before. A null material is
// untextured, lit and opaque, and writes depth.
void Renderer::ApplyMaterial(const engine::Material* m, bool receiveShadows, bool doubleSided) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m && m->MainTexture ? TextureFor(m->MainTexture, true) : _whiteTexture);
    _lit.Set("uHasTexture", m && m->MainTexture ? 1 : 0);
    glActiveTexture(GL_TEXTURE1);
    const bool paint = m && m->PaintMask;
    glBindTexture(GL_TEXTURE_2D, paint ? TextureFor(m->PaintMask, false) : _whiteTexture);
    _lit.Set("uHasPaint", paint ? 1 : 0);
    // Reads 16 floats from the first colour's address, so the four PaintColors must lie next to
    // each other in memory.
    if (paint) glUniform4fv(_lit.Location("uPaintColors"), 4, &m->PaintColors[0][0]);
    glActiveTexture(GL_TEXTURE0);
    _lit.Set("uUnlit", m && m->Unlit ? 1 : 0);
    // -1 lies below the 0 to 1 range of alpha and marks a material without an alpha test.
    _lit.Set("uCutoff", m && m->AlphaTest() ? m->AlphaCutoff() : -1.0f);
    _lit.Set("uPremultiply", m && m->PremultipliedAlpha() ? 1 : 0);
    _lit.Set("uReceiveShadows", receiveShadows ? 1 : 0);
    if (m) {
        SetBlend(BlendFactor(m->SrcBlend()), BlendFactor(m->DstBlend()));
        glDepthMask(m->ZWrite() ? GL_TRUE : GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    // Blended surfaces show their inside too (gate panels seen through).
    const bool twoSided = doubleSided || (m && m->IsBlended());
    if (twoSided)
        glDisable(GL_CULL_FACE);
    else
        glEnable(GL_CULL_FACE);
}

void Renderer::DrawScene(const FrameData& frame) {
    // Without a camera the frame keeps just its clear colour, and an overlay can still be drawn on
    // it.
    if (!frame.hasCamera) return;
    UploadTubes(frame);  // before the shadow pass, which draws them too
    DrawShadows(frame);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glCullFace(GL_BACK);
    // Counter-clockwise matches the winding of the mesh builder. Whether culling is on at all is
    // decided per draw by ApplyMaterial.
    glFrontFace(GL_CCW);
    SetupLit(frame);
    // The blended objects' instances follow the batches' in the same buffer.
    const uint32_t blendedBase = DrawOpaque(frame);
    // Opaque batches and tubes go before the blended objects, whose colours mix with what is
    // already there. Particles and texts write no depth and come last.
    DrawTubes(frame);
    DrawBlended(frame, blendedBase);
    DrawParticles(frame);
    DrawTexts(frame);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// Opaque and cut-out batches; uploads the blended objects' instances after theirs and returns where they begin.
uint32_t Renderer::DrawOpaque(const FrameData& frame) {
    // The batches' instances stay in front, so each batch's `first` still fits. With 100 of them
    // and 3 blended objects, blendedBase is 100 and the last blended one sits in slot 102. The
    // upload replaces the casters' instances, so it must follow DrawShadows.
    _scratchInstances.assign(frame.instances.begin(), frame.instances.end());
    const uint32_t blendedBase = static_cast<uint32_t>(_scratchInstances.size());
    for (const BlendedDraw& d : frame.blended)
        _scratchInstances.push_back(d.instance);
    UploadInstances(_scratchInstances);

    for (const DrawBatch& b : frame.opaque) {
        const GpuMesh& mesh = _meshes[static_cast<int>(b.mesh)];
        ApplyMaterial(b.material, b.receiveShadows, mesh.doubleSided);
        DrawInstances(mesh, b.first, b.count, false);
    }
    return blendedBase;
}

void Renderer::UploadTubes(const FrameData& frame) {
    if (frame.tubes.empty()) return;
    // Bound first because the index buffer binding is stored in the vertex array; otherwise
    // another mesh's would be replaced. The layout from CreateMesh still holds, as the buffer
    // names do not change.
    glBindVertexArray(_tube.vao);
    glBindBuffer(GL_ARRAY_BUFFER, _tube.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(frame.tubeMesh.vertices.size() * sizeof(Vertex)),
                 frame.tubeMesh.vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _tube.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(frame.tubeMesh.indices.size() * sizeof(uint32_t)),
                 frame.tubeMesh.indices.data(), GL_STREAM_DRAW);
}

void Renderer::DrawTubes(const FrameData& frame) {
    if (frame.tubes.empty()) return;
    for (const TubeDraw& t : frame.tubes) {
        // End caps close a tube, so its inside needs no drawing unless the material is blended.
        ApplyMaterial(t.material, true, false);
        glBindVertexArray(_tube.vao);
        SetConstantInstance(t.color);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(t.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(size_t(t.firstIndex) * sizeof(uint32_t)));
        ++_stats.drawCalls;
    }
}

void Renderer::DrawBlended(const FrameData& frame, uint32_t blendedBase) {
    // One draw per object, in the list's order: the result of blending depends on what was drawn
    // before, so objects are not grouped by mesh or material.
    for (size_t i = 0; i < frame.blended.size(); ++i) {
        const BlendedDraw& d = frame.blended[i];
        const GpuMesh& mesh = _meshes[static_cast<int>(d.mesh)];
        ApplyMaterial(d.material, d.receiveShadows, mesh.doubleSided);
        glBindVertexArray(mesh.vao);
        BindInstanceAttributes(_instanceBuffer, size_t(blendedBase + i) * sizeof(InstanceData));
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, 1);
        ++_stats.drawCalls;
        ++_stats.instances;
    }
}

// Soft round sprites, blended, not writing depth.
void Renderer::DrawParticles(const FrameData& frame) {
    if (frame.particles.empty()) return;
    SetSeeThroughState();
    _particle.Use();
    // Uniforms set on the lit program do not reach this one, so camera and fog are passed again.
    _particle.Set("uViewProjection", frame.view.viewProjection);
    _particle.Set("uCameraRight", frame.view.right);
    _particle.Set("uCameraUp", frame.view.up);
    _particle.Set("uCameraPosition", frame.view.position);
    _particle.Set("uFog", frame.environment.fog ? 1 : 0);
    _particle.Set("uFogColor", Vec3(frame.environment.fogColor));
    _particle.Set("uFogRange", Vec2(frame.environment.fogStart, frame.environment.fogEnd));
    glBindVertexArray(_particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, _particleBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(frame.particles.size() * sizeof(ParticleInstance)),
                 frame.particles.data(), GL_STREAM_DRAW);
    // Six corners for each particle and a single call for all of them, blended in the order of the
    // list.
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(frame.particles.size()));
    ++_stats.drawCalls;
}

void Renderer::DrawTexts(const FrameData& frame) {
    if (frame.texts.empty()) return;
    SetSeeThroughState();
    _text.Use();
    _text.Set("uViewProjection", frame.view.viewProjection);
    _text.Set("uAtlas", 0);
    glBindVertexArray(_textVao);
    glBindBuffer(GL_ARRAY_BUFFER, _textBuffer);
    // All texts share one upload; each draw takes its own range of vertices, from `first` for
    // `count`.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(frame.textVertices.size() * sizeof(TextVertex)),
                 frame.textVertices.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    for (const TextDraw& t : frame.texts) {
        glBindTexture(GL_TEXTURE_2D, TextureFor(t.atlas, true));
        _text.Set("uOutlineColor", t.outlineColor);
        _text.Set("uOutline", t.outline);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(t.first), static_cast<GLsizei>(t.count));
        ++_stats.drawCalls;
    }
}

// Turns one item into triangles in screen pixels at the end of `out`, opening a batch when the
// texture changes. Items keep their order, so later ones cover earlier ones, and neighbours with
// the same texture share a draw. The last vertex value is the mode: 0 for a plain rectangle, 1 for
// a textured one, 2 for a glyph.
void Renderer::AppendOverlayItem(const engine::OverlayItem& item, engine::Fonts& fonts,
                                 std::vector<OverlayVertex>& out,
                                 std::vector<std::pair<GLuint, size_t>>& batches) {
    auto useTexture = [&](GLuint texture) {
        // A batch is a texture and the index of its first vertex, so this must run before the
        // item's vertices are added.
        if (batches.empty() || batches.back().first != texture) batches.emplace_back(texture, out.size());
    };
    // A vertex at `p` in the element's units, with its place relative to the rectangle's centre for the
    // rounded-corner distance.
    auto vertex = [&](Vec2 p, Vec2 local, Vec2 uv, const Vec4& shape, float mode) {
        // unitX and unitY are the screen steps of one element unit: origin (100, 50) with steps
        // (2, 0) and (0, 2) puts p = (10, 5) at (120, 60).
        const Vec2 s = item.origin + item.unitX * p.x + item.unitY * p.y;
        const Color& c = item.color;
        return OverlayVertex{{s.x, s.y},
                             {local.x, local.y},
                             {uv.x, uv.y},
                             {c.x, c.y, c.z, c.w},
                             {shape.x, shape.y, shape.z, shape.w},
                             mode};
    };
    auto quad = [&](const OverlayVertex(&v)[4]) {
        out.insert(out.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
    };

    if (item.kind == engine::OverlayItem::Kind::Rect) {
        // Also keeps the texture coordinates below from dividing by zero.
        if (item.size.x <= 0 || item.size.y <= 0) return;
        useTexture(item.texture ? TextureFor(item.texture, true) : _whiteTexture);
        const Vec2 half = item.size * 0.5f;
        const Vec4 shape(half.x, half.y, std::max(0.0f, item.cornerRadius), item.softness);
        const float mode = item.texture ? 1.0f : 0.0f;
        // A pixel of margin (in element units) for the edge's smoothing, plus the soft edge.
        const float margin = item.softness + 1.0f / std::max(glm::length(item.unitX), 1e-4f);
        // With steps 2 pixels long and no softness the margin is 0.5 units, one pixel on each
        // side.
        const Vec2 lo(-margin), hi(item.size + Vec2(margin));
        auto corner = [&](Vec2 p) {
            // The top edge, p.y = size.y, gets v = 0. In the margin the coordinates run a little
            // past 0 and 1, where TextureFor's clamping repeats the edge.
            return vertex(p, p - half, Vec2(p.x / item.size.x, 1.0f - p.y / item.size.y), shape, mode);
        };
        quad({corner({lo.x, lo.y}), corner({hi.x, lo.y}), corner({hi.x, hi.y}), corner({lo.x, hi.y})});
        return;
    }
    engine::Font* font = fonts.Default(item.bold);
    if (!font || item.text.empty()) return;
    _glyphs.clear();
    font->Layout(item.text, engine::TextStyle{item.fontSize, item.alignment, item.wrap, 1.0f}, item.size,
                 _glyphs);
    if (_glyphs.empty()) return;
    useTexture(TextureFor(font->Atlas(), true));
    // Noted so that DrawOverlay checks the atlas again at the end: laying out a later item may add
    // glyphs after this upload.
    _usedFonts[item.bold ? 1 : 0] = font;
    const Vec4 none(0);
    for (const engine::PlacedGlyph& g : _glyphs) {
        // Atlas uv (0, 0) is its top-left, so a glyph's top edge takes uvMin.y.
        quad({vertex({g.min.x, g.min.y}, {}, {g.uvMin.x, g.uvMax.y}, none, 2.0f),
              vertex({g.max.x, g.min.y}, {}, {g.uvMax.x, g.uvMax.y}, none, 2.0f),
              vertex({g.max.x, g.max.y}, {}, {g.uvMax.x, g.uvMin.y}, none, 2.0f),
              vertex({g.min.x, g.max.y}, {}, {g.uvMin.x, g.uvMin.y}, none, 2.0f)});
    }
}

// Draws into the framebuffer that BeginFrame bound, so it belongs before EndFrame. With the depth
// test off, the order of the vertices alone decides what covers what.
void Renderer::FlushOverlay(const std::vector<OverlayVertex>& vertices,
                            const std::vector<std::pair<GLuint, size_t>>& batches) {
    if (vertices.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    _overlay.Use();
    _overlay.Set("uScreen", Vec2(static_cast<float>(_width), static_cast<float>(_height)));
    _overlay.Set("uTexture", 0);
    glBindVertexArray(_overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, _overlayBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(OverlayVertex)),
                 vertices.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    for (size_t i = 0; i < batches.size(); ++i) {
        const size_t begin = batches[i].second;
        // A batch ends where the next begins, the last one at the end of the vertices: starts 0, 6
        // and 30 among 36 vertices give counts of 6, 24 and 6.
        const size_t end = i + 1 < batches.size() ? batches[i + 1].second : vertices.size();
        if (end <= begin) continue;
        glBindTexture(GL_TEXTURE_2D, batches[i].first);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(begin), static_cast<GLsizei>(end - begin));
        ++_stats.drawCalls;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

void Renderer::DrawOverlay(const std::vector<engine::OverlayItem>& items, engine::Fonts& fonts) {
    _overlayVertices.clear();
    _overlayBatches.clear();
    for (const engine::OverlayItem& item : items)
        AppendOverlayItem(item, fonts, _overlayVertices, _overlayBatches);
    // Glyphs baked while laying out must reach the GPU before the draw.
    for (engine::Font*& font : _usedFonts) {
        if (font) TextureFor(font->Atlas(), true);
        // Cleared so that no font pointer is kept past this call.
        font = nullptr;
    }
    FlushOverlay(_overlayVertices, _overlayBatches);
}

void Renderer::DrawGui(const std::vector<engine::GuiLabel>& labels, engine::Fonts& fonts) {
    std::vector<engine::OverlayItem> items;
    items.reserve(labels.size());
    for (const engine::GuiLabel& label : labels) {
        engine::OverlayItem item;
        item.kind = engine::OverlayItem::Kind::Text;
        // Label rectangles are measured from the top, overlay items from the bottom: in a frame
        // 720 high, y = 10 with height 30 gives 680. The frame height comes from BeginFrame, which
        // must run first.
        item.origin = Vec2(label.rect.x, static_cast<float>(_height) - label.rect.y - label.rect.height);
        item.size = Vec2(label.rect.width, label.rect.height);
        item.text = label.text;
        item.fontSize = static_cast<float>(label.fontSize);
        item.alignment = label.alignment;
        item.color = label.color;
        item.wrap = true;
        items.push_back(std::move(item));
    }
    DrawOverlay(items, fonts);
}

// The blit merges each pixel's samples into the resolve texture. A multisampled source allows no
// scaling, so both rectangles are equal and any stretching waits for Present.
void Renderer::EndFrame() {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _sceneFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _resolveFbo);
    glBlitFramebuffer(0, 0, _width, _height, 0, 0, _width, _height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    _hasFrame = true;
}

// Leaves the resolved image unchanged, so one frame can be shown repeatedly or at another size; it
// is filtered only when it has to be stretched.
void Renderer::Present(GLuint framebuffer, int width, int height) {
    if (!_hasFrame) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _resolveFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glBlitFramebuffer(0, 0, _width, _height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                      width == _width && height == _height ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Renderer::WaitUntilDrawn() {
    if (!_hasFrame) {
        glFinish();
        return;
    }
    // Reading a pixel back makes the CPU wait for the resolve that wrote it, and so for the draws
    // before that. Without a frame there is nothing to read, and glFinish waits instead.
    uint8_t pixel[4];
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _resolveFbo);
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Returns false and leaves the arguments alone when no frame is finished. Otherwise gives tightly
// packed RGBA with the top row first, the layout EncodePng takes.
bool Renderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (!_hasFrame) return false;
    width = _width;
    height = _height;
    rgba.resize(size_t(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _resolveFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL rows run bottom-up; images top-down.
    const size_t stride = size_t(width) * 4;
    std::vector<uint8_t> row(stride);
    // Swaps rows from both ends inwards: of 5 rows, 0 with 4 and 1 with 3, while row 2 stays.
    // Running on to the full height would swap them back.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = rgba.data() + size_t(y) * stride;
        uint8_t* b = rgba.data() + size_t(height - 1 - y) * stride;
        std::memcpy(row.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, row.data(), stride);
    }
    return true;
}

}  // namespace haul::render
