#pragma once
// GLSL sources (OpenGL 3.3 core) of the renderer's programs.

#include <string>

namespace haul::render::shaders {

// A source as the current context takes it: as written, or on an OpenGL ES context (WebGL 2) as GLSL ES 3.00.
std::string ForContext(const char* source);

// Lit meshes, instanced: per-vertex position, normal, uv; per-instance model matrix and colour.
extern const char* const kLitVertex;
extern const char* const kLitFragment;
// Depth only, for the shadow map.
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
// Camera-facing round particles, instanced.
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
// World-space text from the signed-distance atlas, with an outline.
extern const char* const kTextVertex;
extern const char* const kTextFragment;
// Screen-space UI: rounded rectangles (plain, textured, soft) and text.
extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;

}  // namespace haul::render::shaders
