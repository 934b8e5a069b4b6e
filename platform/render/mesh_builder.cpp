/*
 * Computes vertices and triangle indices for solids, flat meshes and tubes; the Build functions
 * return a fresh MeshData, while AppendTube adds to the caller's. The sphere, capsule and cylinder
 * describe a profile that AddRevolution sweeps around Y, and AddDisc closes the cylinder's ends.
 * AddRevolution, AddDisc and AppendTube note the vertex count before they add anything, so their
 * indices stay right in a mesh that already holds geometry. Vertices are doubled where a normal or
 * a texture coordinate jumps, as at a seam or the edge of a cap.
 */
#include "platform/render/mesh_builder.h"

#include <cmath>

namespace haul::render {
namespace {

using engine::Vec2;
using engine::Vec3;

constexpr float kPi = 3.14159265358979f;

// Splits the quad along its a-c diagonal into two triangles of equal winding. It adds indices
// only: the four vertices are the caller's to add, and listing the corners in reverse would turn
// the front away.
void AddQuad(MeshData& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    // a-b-c-d counter-clockwise seen from the front.
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// Rings of a surface of revolution around Y: profile points (radius, y) with their profile normals.
void AddRevolution(MeshData& m, const std::vector<Vec2>& profile, const std::vector<Vec2>& normals,
                   int slices, float vScale) {
    const uint32_t base = static_cast<uint32_t>(m.vertices.size());
    const int rings = static_cast<int>(profile.size());
    for (int r = 0; r < rings; ++r) {
        // One vertex more than there are slices: the last lies where the first does but has u = 0
        // instead of 1, so the texture does not run backwards across the closing slice.
        for (int s = 0; s <= slices; ++s) {
            float u = static_cast<float>(s) / static_cast<float>(slices);
            float a = u * 2.0f * kPi;
            float ca = std::cos(a), sa = std::sin(a);
            Vertex v;
            v.position = Vec3(profile[size_t(r)].x * ca, profile[size_t(r)].y, profile[size_t(r)].x * sa);
            v.normal = glm::normalize(
                Vec3(normals[size_t(r)].x * ca, normals[size_t(r)].y, normals[size_t(r)].x * sa));
            // y is measured from the centre. With the sphere's vScale of 0.5 / radius, v runs from
            // 0 at y = -radius to 1 at y = radius.
            v.uv = Vec2(1.0f - u, (profile[size_t(r)].y) * vScale + 0.5f);
            m.vertices.push_back(v);
        }
    }
    const uint32_t stride = static_cast<uint32_t>(slices + 1);
    for (int r = 0; r + 1 < rings; ++r)
        for (int s = 0; s < slices; ++s) {
            uint32_t a = base + uint32_t(r) * stride + uint32_t(s);
            uint32_t b = a + stride;
            // The profile has to run from bottom to top. Then a + 1 is a step from +X towards +Z
            // and b a step up, so their cross product points at the axis; a profile listed
            // downwards would turn the surface inside out.
            AddQuad(m, a, a + 1, b + 1, b);
        }
}

void AddDisc(MeshData& m, float radius, float y, bool up, int slices) {
    const uint32_t center = static_cast<uint32_t>(m.vertices.size());
    Vertex c;
    c.position = Vec3(0, y, 0);
    c.normal = Vec3(0, up ? 1.0f : -1.0f, 0);
    c.uv = Vec2(0.5f);
    m.vertices.push_back(c);
    for (int s = 0; s <= slices; ++s) {
        float a = static_cast<float>(s) / static_cast<float>(slices) * 2.0f * kPi;
        Vertex v;
        v.position = Vec3(radius * std::cos(a), y, radius * std::sin(a));
        v.normal = c.normal;
        v.uv = Vec2(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a));
        m.vertices.push_back(v);
    }
    for (int s = 0; s < slices; ++s) {
        uint32_t a = center + 1 + uint32_t(s);
        // The rim runs from +X towards +Z, so (center, a, a + 1) has its cross product along -Y.
        // That points into the mesh under a top cap; a bottom cap needs the last two swapped.
        if (up)
            m.indices.insert(m.indices.end(), {center, a, a + 1});
        else
            m.indices.insert(m.indices.end(), {center, a + 1, a});
    }
}

}  // namespace

MeshData BuildBox(Vec3 size) {
    MeshData m;
    const Vec3 h = size * 0.5f;
    // Each face: normal, and two axes (u, v) such that u x v points along the normal in a left-handed sense.
    const struct {
        Vec3 n, u, v;
    } faces[] = {
        {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},   // front (facing a camera that looks along +Z)
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},   // back
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},    // right
        {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  // left
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},    // top
        {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},  // bottom
    };
    for (const auto& f : faces) {
        // Each face has four vertices of its own, 24 in all, because a shared corner could hold
        // only one of its three normals.
        const uint32_t base = static_cast<uint32_t>(m.vertices.size());
        const Vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const Vec2& c : corners) {
            Vertex v;
            // The sum is a corner of a cube from -1 to 1, scaled per axis. For size (2, 4, 6), h
            // is (1, 2, 3) and the front face's first corner (-1, -1, -1) lands on (-1, -2, -3).
            v.position = (f.n + f.u * c.x + f.v * c.y) * h;
            v.normal = f.n;
            v.uv = Vec2(c.x * 0.5f + 0.5f, c.y * 0.5f + 0.5f);
            m.vertices.push_back(v);
        }
        AddQuad(m, base, base + 1, base + 2, base + 3);
    }
    return m;
}

MeshData BuildSphere(float radius, int slices, int stacks) {
    std::vector<Vec2> profile, normals;
    for (int i = 0; i <= stacks; ++i) {
        // Latitude from the south pole to the north, the order AddRevolution needs. With 16 stacks
        // a step is 11.25 degrees and i = 8 is the equator.
        float phi = -0.5f * kPi + kPi * static_cast<float>(i) / static_cast<float>(stacks);
        // Exactly zero at the poles, so the pole triangles are cleanly degenerate.
        float ring = i == 0 || i == stacks ? 0.0f : radius * std::cos(phi);
        profile.emplace_back(ring, radius * std::sin(phi));
        normals.emplace_back(std::cos(phi), std::sin(phi));
    }
    MeshData m;
    AddRevolution(m, profile, normals, slices, 0.5f / radius);
    return m;
}

MeshData BuildCapsule(float radius, float height, int slices, int capStacks) {
    // Half the straight part between the caps. Radius 0.5 and height 2 give 0.5, so the side spans
    // y = -0.5 to 0.5; the clamp keeps the caps from passing each other when the height is under
    // two radii.
    const float half = std::max(0.0f, height * 0.5f - radius);
    std::vector<Vec2> profile, normals;
    for (int i = 0; i <= capStacks; ++i) {
        float phi = -0.5f * kPi + 0.5f * kPi * static_cast<float>(i) / static_cast<float>(capStacks);
        profile.emplace_back(i == 0 ? 0.0f : radius * std::cos(phi), -half + radius * std::sin(phi));
        normals.emplace_back(std::cos(phi), std::sin(phi));
    }
    // The lower cap ended on a full-width ring at -half and this one starts with another at +half.
    // The quads AddRevolution puts between those two rings are the straight side, so it needs no
    // loop of its own.
    for (int i = 0; i <= capStacks; ++i) {
        float phi = 0.5f * kPi * static_cast<float>(i) / static_cast<float>(capStacks);
        profile.emplace_back(i == capStacks ? 0.0f : radius * std::cos(phi), half + radius * std::sin(phi));
        normals.emplace_back(std::cos(phi), std::sin(phi));
    }
    MeshData m;
    // The floor keeps the division finite for a height of zero.
    AddRevolution(m, profile, normals, slices, 1.0f / std::max(height, 1e-3f));
    return m;
}

MeshData BuildCylinder(float radius, float height, int slices) {
    MeshData m;
    const float h = height * 0.5f;
    // Both rings have level normals, so the side is shaded without a slope towards the caps, whose
    // separate vertices keep the edge hard.
    AddRevolution(m, {{radius, -h}, {radius, h}}, {{1, 0}, {1, 0}}, slices, 1.0f / height);
    AddDisc(m, radius, h, true, slices);
    AddDisc(m, radius, -h, false, slices);
    return m;
}

MeshData BuildPlane(float size, int cells) {
    MeshData m;
    const float h = size * 0.5f;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) {
            Vertex v;
            float u = static_cast<float>(x) / static_cast<float>(cells);
            float w = static_cast<float>(z) / static_cast<float>(cells);
            v.position = Vec3(-h + size * u, 0, -h + size * w);
            v.normal = Vec3(0, 1, 0);
            v.uv = Vec2(u, w);
            m.vertices.push_back(v);
        }
    // A row has one vertex more than it has cells, so a + stride is the same x one row further
    // along Z. Ten cells give 11 x 11 = 121 vertices.
    const uint32_t stride = static_cast<uint32_t>(cells + 1);
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            uint32_t a = uint32_t(z) * stride + uint32_t(x);
            AddQuad(m, a, a + 1, a + 1 + stride, a + stride);
        }
    return m;
}

MeshData BuildQuad() {
    MeshData m;
    const Vec2 corners[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    for (const Vec2& c : corners) {
        Vertex v;
        v.position = Vec3(c.x, c.y, 0);
        // The quad faces a camera looking along +Z, like the box's front face, and has no back
        // side.
        v.normal = Vec3(0, 0, -1);
        v.uv = c + Vec2(0.5f);
        m.vertices.push_back(v);
    }
    AddQuad(m, 0, 1, 2, 3);
    return m;
}

MeshData BuildPrimitive(engine::MeshKind kind) {
    switch (kind) {
        case engine::MeshKind::Box:
            return BuildBox(Vec3(1));
        case engine::MeshKind::Sphere:
            return BuildSphere(0.5f, 24, 16);
        case engine::MeshKind::Capsule:
            return BuildCapsule(0.5f, 2.0f, 20, 6);
        case engine::MeshKind::Cylinder:
            return BuildCylinder(0.5f, 2.0f, 24);
        case engine::MeshKind::Plane:
            return BuildPlane(10.0f, 10);
        case engine::MeshKind::Quad:
            return BuildQuad();
    }
    // Reached only by a value that no case names, which is drawn as a unit box.
    return BuildBox(Vec3(1));
}

void AppendTube(std::span<const Vec3> points, float radius, int sides, MeshData& out) {
    if (radius <= 0 || sides < 3) return;
    std::vector<Vec3> path;
    path.reserve(points.size());
    // Measured against the last point kept, not the last one given, so a run of tiny steps still
    // adds up to a new point.
    const float minStep = radius * 1e-3f;
    for (const Vec3& p : points)
        if (path.empty() || glm::distance(p, path.back()) > minStep) path.push_back(p);
    if (path.size() < 2) return;

    const size_t n = path.size();
    std::vector<Vec3> tangents(n);
    for (size_t i = 0; i < n; ++i) {
        // Inner points take the direction between their two neighbours, so a ring at a bend is
        // tilted halfway between segments of equal length.
        Vec3 t = i == 0       ? path[1] - path[0]
                 : i == n - 1 ? path[n - 1] - path[n - 2]
                              : path[i + 1] - path[i - 1];
        float len = glm::length(t);
        // The neighbours of an inner point coincide when the line doubles back on itself (A, B,
        // A); the previous tangent then stands in for a direction of no length.
        tangents[i] = len > 1e-9f ? t / len : (i > 0 ? tangents[i - 1] : Vec3(0, 0, 1));
    }
    // A first normal perpendicular to the first tangent, then parallel transport.
    Vec3 helper = std::fabs(tangents[0].y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
    // The helper switches to X for a steep first tangent, since the cross product with a nearly
    // parallel Y would be too short to normalise well.
    Vec3 normal = glm::normalize(glm::cross(helper, tangents[0]));
    const uint32_t base = static_cast<uint32_t>(out.vertices.size());
    float along = 0;
    for (size_t i = 0; i < n; ++i) {
        if (i > 0) {
            along += glm::distance(path[i], path[i - 1]);
            // The turn that takes the previous tangent to this one is applied to the normal too.
            // Without a clear axis, when the tangents are parallel, the normal is kept.
            Vec3 axis = glm::cross(tangents[i - 1], tangents[i]);
            float s = glm::length(axis);
            if (s > 1e-6f) {
                float angle = std::atan2(s, glm::dot(tangents[i - 1], tangents[i]));
                normal = glm::angleAxis(angle, axis / s) * normal;
            }
            // Takes out the part along the tangent that rounding leaves, so errors do not build up
            // over a long line.
            normal = glm::normalize(normal - tangents[i] * glm::dot(normal, tangents[i]));
        }
        Vec3 binormal = glm::cross(tangents[i], normal);
        for (int s = 0; s <= sides; ++s) {
            float a = static_cast<float>(s) / static_cast<float>(sides) * 2.0f * kPi;
            Vec3 dir = normal * std::cos(a) + binormal * std::sin(a);
            Vertex v;
            v.position = path[i] + dir * radius;
            v.normal = dir;
            // The texture repeats once per circumference of length, which keeps its proportions at
            // any radius. With radius 0.5, a point 6.28 along the line has v of about 2.
            v.uv = Vec2(static_cast<float>(s) / static_cast<float>(sides), along / (2.0f * kPi * radius));
            out.vertices.push_back(v);
        }
    }
    const uint32_t stride = static_cast<uint32_t>(sides + 1);
    for (size_t i = 0; i + 1 < n; ++i)
        for (int s = 0; s < sides; ++s) {
            uint32_t a = base + uint32_t(i) * stride + uint32_t(s);
            uint32_t b = a + stride;
            // The angle turns from the normal to the binormal, the opposite sense about the
            // tangent to AddRevolution's about Y, hence the other winding.
            out.indices.insert(out.indices.end(), {a, b, b + 1, a, b + 1, a + 1});
        }
    // End caps.
    for (int end = 0; end < 2; ++end) {
        size_t i = end == 0 ? 0 : n - 1;
        Vec3 cn = end == 0 ? -tangents[0] : tangents[n - 1];
        const uint32_t center = static_cast<uint32_t>(out.vertices.size());
        Vertex c;
        c.position = path[i];
        c.normal = cn;
        out.vertices.push_back(c);
        for (int s = 0; s <= sides; ++s) {
            // Taken by value: the side's vertex keeps its outward normal while the copy gets the
            // cap's.
            Vertex v = out.vertices[base + uint32_t(i) * stride + uint32_t(s)];
            v.normal = cn;
            out.vertices.push_back(v);
        }
        for (int s = 0; s < sides; ++s) {
            uint32_t a = center + 1 + uint32_t(s);
            // (center, a, a + 1) has its cross product along the tangent, which leads into the
            // tube at the start but out of it at the end, so the last cap is reversed.
            if (end == 0)
                out.indices.insert(out.indices.end(), {center, a, a + 1});
            else
                out.indices.insert(out.indices.end(), {center, a + 1, a});
        }
    }
}

}  // namespace haul::render
