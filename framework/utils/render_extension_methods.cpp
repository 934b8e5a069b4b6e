/*
 * Changes material transparency and blend state, tests a renderer's box against a camera's view,
 * and draws random colours. The renderer's SetAlpha stores alpha as given, while the material's
 * raises negative values to 0. ChangeRenderMode writes a full row of settings, switching unused
 * keywords off, so nothing it controls lingers from an earlier mode.
 */
#include "framework/utils/render_extension_methods.h"

#include <algorithm>
#include <array>

#include "platform/engine/core/random.h"
#include "platform/engine/objects/transform.h"

namespace haul::framework {

void RendererExtensionMethods::SetAlpha(engine::MeshRenderer& renderer, float alpha) {
    renderer.MaterialInstance().MainColor.w = alpha;
}

bool RendererExtensionMethods::IsVisibleFrom(const engine::MeshRenderer& renderer,
                                             const engine::Camera& camera) {
    // The renderer's own world box: its mesh's size, not a unit box's.
    const engine::Bounds bounds = renderer.WorldBounds();
    const engine::Vec3 lo = bounds.min, hi = bounds.max;
    // Frustum planes from the view-projection matrix (rows combined), normals pointing inwards.
    const glm::mat4 m = glm::transpose(camera.ProjectionMatrix() * camera.ViewMatrix());
    // After the transpose m[i] is row i, so m[3] + m[0] stands for w + x >= 0, one side of the
    // clip volume. The planes stay unnormalised because only the sign of the result is used.
    const std::array<glm::vec4, 6> planes = {m[3] + m[0], m[3] - m[0], m[3] + m[1],
                                             m[3] - m[1], m[3] + m[2], m[3] - m[2]};
    for (const glm::vec4& p : planes) {
        // The box corner furthest along the plane's normal; if even it is outside, the box is.
        engine::Vec3 positive(p.x >= 0 ? hi.x : lo.x, p.y >= 0 ? hi.y : lo.y, p.z >= 0 ? hi.z : lo.z);
        if (glm::dot(engine::Vec3(p), positive) + p.w < 0) return false;
    }
    // Passing all six tests does not prove overlap: a large box near a frustum corner can be
    // outside without lying wholly behind one plane.
    return true;
}

void MaterialExtensionMethods::SetAlpha(engine::Material& material, float alpha) {
    material.MainColor.w = std::max(alpha, 0.0f);
}

void ShaderExtensionMethods::ChangeRenderMode(engine::Material& material, BlendMode blendMode) {
    struct Mode {
        float mode;
        int src, dst, zwrite;
        bool alphaTest, alphaBlend, alphaPremultiply;
        int queue;
    };
    static constexpr Mode kModes[] = {
        {0, 1, 0, 1, false, false, false, -1},
        {1, 1, 0, 1, true, false, false, 2450},
        {2, 5, 10, 0, false, true, false, 3000},
        {3, 1, 10, 0, false, false, true, 3000},
    };
    const int index = static_cast<int>(blendMode);
    if (index < 0 || index > 3) return;
    const Mode& m = kModes[index];
    material.SetFloat("_Mode", m.mode);
    material.SetInt("_SrcBlend", m.src);
    material.SetInt("_DstBlend", m.dst);
    material.SetInt("_ZWrite", m.zwrite);
    auto keyword = [&](const char* name, bool on) {
        on ? material.EnableKeyword(name) : material.DisableKeyword(name);
    };
    keyword("_ALPHATEST_ON", m.alphaTest);
    keyword("_ALPHABLEND_ON", m.alphaBlend);
    keyword("_ALPHAPREMULTIPLY_ON", m.alphaPremultiply);
    material.RenderQueue = m.queue;
}

engine::Color ColorExtensionMethods::MakeRandomColor(const engine::Color&, float minClamp,
                                                     engine::Random& random) {
    // Scaling by 3 pushes many components onto a clamp end: a draw of (0.8, -0.6, 0) with minClamp
    // 0.2 gives (1, 0.2, 0.2). minClamp must not exceed 1, as std::clamp needs low <= high.
    engine::Vec3 p = random.OnUnitSphere() * 3.0f;
    return engine::Color(std::clamp(p.x, minClamp, 1.0f), std::clamp(p.y, minClamp, 1.0f),
                         std::clamp(p.z, minClamp, 1.0f), 1.0f);
}

}  // namespace haul::framework
