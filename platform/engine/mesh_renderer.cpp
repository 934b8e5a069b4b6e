/*
 * Keeps the process-wide lists of enabled mesh and tube renderers and works out their geometry in
 * world space. Both kinds enter their list in OnEnable and leave it in OnDisable or, at the
 * latest, in the destructor, so the raw pointers do not outlive their objects. Repeated calls do
 * no harm.
 */
#include "platform/engine/mesh_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"

namespace haul::engine {
namespace {
constexpr size_t kNotListed = static_cast<size_t>(-1);

std::vector<MeshRenderer*>& Renderers() {
    static std::vector<MeshRenderer*> renderers;
    return renderers;
}

std::vector<TubeRenderer*>& Tubes() {
    static std::vector<TubeRenderer*> tubes;
    return tubes;
}

void ForgetTube(TubeRenderer* tube) {
    auto& list = Tubes();
    list.erase(std::remove(list.begin(), list.end(), tube), list.end());
}
}  // namespace

// The copy is made on the first call and then kept, so later changes to SharedMaterial do not
// reach it.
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
    // Each matrix column is a local axis in world space; summing absolute values gives the half
    // size of the enclosing upright box. A Box scaled by 2 and turned 45 degrees about y gets
    // 0.707 + 0.707 = 1.414 along x.
    for (int axis = 0; axis < 3; ++axis)
        half += glm::abs(Vec3(m[axis])) * e[axis];
    return Bounds{center - half, center + half};
}

// Swap-removal keeps enabling and disabling thousands of followers cheap.
void MeshRenderer::OnEnable() {
    if (_listIndex != kNotListed) return;
    _listIndex = Renderers().size();
    Renderers().push_back(this);
}

void MeshRenderer::OnDisable() {
    if (_listIndex == kNotListed) return;
    auto& list = Renderers();
    // The last entry takes over the freed slot and its index, so [A, B, C, D] without B becomes
    // [A, D, C]. If this renderer is itself the last, it is assigned its own index, which is why
    // kNotListed is set at the end.
    MeshRenderer* last = list.back();
    list[_listIndex] = last;
    last->_listIndex = _listIndex;
    list.pop_back();
    _listIndex = kNotListed;
}

MeshRenderer::~MeshRenderer() {
    OnDisable();
}

const std::vector<MeshRenderer*>& MeshRenderer::EnabledRenderers() {
    return Renderers();
}

std::vector<Vec3> TubeRenderer::WorldPoints() const {
    if (!LocalPoints) return Points;
    std::vector<Vec3> out;
    out.reserve(Points.size());
    const Mat4 m = transform().LocalToWorldMatrix();
    for (const Vec3& p : Points)
        out.push_back(Vec3(m * Vec4(p, 1.0f)));
    return out;
}

void TubeRenderer::OnEnable() {
    // Leaving the list first prevents a double entry; a tube enabled again moves to the end.
    ForgetTube(this);
    Tubes().push_back(this);
}

void TubeRenderer::OnDisable() {
    ForgetTube(this);
}

TubeRenderer::~TubeRenderer() {
    ForgetTube(this);
}

const std::vector<TubeRenderer*>& TubeRenderer::EnabledTubes() {
    return Tubes();
}

}  // namespace haul::engine
