#pragma once
// Helpers over renderers and materials.

#include "platform/engine/components/camera.h"
#include "platform/engine/components/material.h"
#include "platform/engine/components/mesh_renderer.h"
#include "platform/engine/core/random.h"

namespace haul::framework {

namespace RendererExtensionMethods {
// The renderer's own colour with its alpha replaced (not clamped).
void SetAlpha(engine::MeshRenderer& renderer, float alpha);
// Whether the renderer's world bounding box touches the camera's view frustum (its six planes).
bool IsVisibleFrom(const engine::MeshRenderer& renderer, const engine::Camera& camera);
}  // namespace RendererExtensionMethods

namespace MaterialExtensionMethods {
// The material's main colour with alpha = max(alpha, 0).
void SetAlpha(engine::Material& material, float alpha);
}  // namespace MaterialExtensionMethods

namespace ShaderExtensionMethods {
enum class BlendMode { Opaque = 0, Cutout = 1, Fade = 2, Transparent = 3 };
// Sets "_Mode", "_SrcBlend", "_DstBlend", "_ZWrite", the keywords "_ALPHATEST_ON", "_ALPHABLEND_ON",
// "_ALPHAPREMULTIPLY_ON" and the render queue for the mode; any other value changes nothing.
void ChangeRenderMode(engine::Material& material, BlendMode blendMode);
}  // namespace ShaderExtensionMethods

namespace ColorExtensionMethods {
// A random bright colour: a random point p on the unit sphere (drawn from `random`, typically the engine's
// generator), each channel clamp(p x 3, minClamp, 1), alpha 1. The given colour is not used.
engine::Color MakeRandomColor(const engine::Color& color, float minClamp, engine::Random& random);
}  // namespace ColorExtensionMethods

}  // namespace haul::framework
