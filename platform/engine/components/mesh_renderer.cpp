/*
 * Keeps per-scene lists of enabled mesh and tube renderers and works out the world-space data
 * drawn from them. A mesh renderer stores its own slot in the list, so leaving the list needs no
 * search; slot and list must change together. Tubes go through the shared enabled list instead.
 */
#include "platform/engine/components/mesh_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/objects/enabled_list.h"
#include "platform/engine/objects/scene_object.h"
#include "platform/engine/objects/transform.h"

namespace haul::engine {
namespace {
constexpr size_t kNotListed = static_cast<size_t>(-1);

// A scene's enabled mesh renderers, unordered: thousands of followers come and go.
struct EnabledRendererList {
    std::vector<MeshRenderer*> renderers;
};
}  // namespace

// The copy is taken once, so later changes to SharedMaterial no longer reach this renderer.
// Without a shared material the instance starts from Material's defaults.
Material& MeshRenderer::MaterialInstance() {
    if (!_instance)
        _instance =
            SharedMaterial ? std::make_shared<Material>(*SharedMaterial) : std::make_shared<Material>();
    return *_instance;
}

Vec3 MeshRenderer::MeshExtents(MeshKind kind) {
    switch (kind) {
        case MeshKind::Box:
            return Vec3(0.5f);
        case MeshKind::Sphere:
            return Vec3(0.5f);
        case MeshKind::Capsule:
            return Vec3(0.5f, 1.0f, 0.5f);
        case MeshKind::Cylinder:
            return Vec3(0.5f, 1.0f, 0.5f);
        case MeshKind::Plane:
            return Vec3(5.0f, 0.0f, 5.0f);
        case MeshKind::Quad:
            return Vec3(0.5f, 0.5f, 0.0f);
    }
    return Vec3(0.5f);
}

Bounds MeshRenderer::WorldBounds() const {
    const Mat4 m = transform().LocalToWorldMatrix();
    const Vec3 e = MeshExtents(Mesh);
    const Vec3 center(m[3]);
    // Extent of the transformed box along each world axis.
    Vec3 half(0);
    // Absolute values keep rotated axes from cancelling: a unit box turned 45 degrees about Y gets
    // 0.5 * 0.707 + 0.5 * 0.707 = 0.707 along X.
    for (int axis = 0; axis < 3; ++axis)
        half += glm::abs(Vec3(m[axis])) * e[axis];
    return Bounds{center - half, center + half};
}

// Swap-removal keeps enabling and disabling thousands of followers cheap.
void MeshRenderer::OnEnable() {
    if (_listIndex != kNotListed) return;
    auto& list = scene().extensions().Get<EnabledRendererList>().renderers;
    _listIndex = list.size();
    list.push_back(this);
}

void MeshRenderer::OnDisable() {
    if (_listIndex == kNotListed) return;
    auto& list = scene().extensions().Get<EnabledRendererList>().renderers;
    MeshRenderer* last = list.back();
    // The last renderer fills the gap and learns its new slot. When this is the last one, both
    // writes are harmless, but _listIndex must be cleared afterwards.
    list[_listIndex] = last;
    last->_listIndex = _listIndex;
    list.pop_back();
    _listIndex = kNotListed;
}

MeshRenderer::~MeshRenderer() {
    OnDisable();
}

// Returns the live list, so enabling or disabling renderers while iterating over it disturbs the
// loop.
const std::vector<MeshRenderer*>& MeshRenderer::EnabledRenderers(const Scene& scene) {
    static const std::vector<MeshRenderer*> kNone;
    const auto* list = scene.extensions().Find<EnabledRendererList>();
    return list ? list->renderers : kNone;
}

std::vector<Vec3> TubeRenderer::WorldPoints() const {
    if (!LocalPoints) return Points;
    std::vector<Vec3> out;
    out.reserve(Points.size());
    const Mat4 m = transform().LocalToWorldMatrix();
    // The w of 1 makes the matrix's translation apply.
    for (const Vec3& p : Points)
        out.push_back(Vec3(m * Vec4(p, 1.0f)));
    return out;
}

void TubeRenderer::OnEnable() {
    EnabledList<TubeRenderer>::Of(scene()).Add(this);
}

void TubeRenderer::OnDisable() {
    EnabledList<TubeRenderer>::Of(scene()).Remove(this);
}

TubeRenderer::~TubeRenderer() {
    EnabledList<TubeRenderer>::Of(scene()).Remove(this);
}

const std::vector<TubeRenderer*>& TubeRenderer::EnabledTubes(const Scene& scene) {
    return EnabledList<TubeRenderer>::In(scene);
}

}  // namespace haul::engine
