#pragma once
// Mesh geometry built on the CPU: the primitive meshes in their usual sizes (see MeshRenderer) and tubes
// along polylines. Triangles are front-facing (counter-clockwise on the screen) when seen from outside
// through the engine's left-handed camera; in numbers, cross(b - a, c - a) points into the mesh.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/engine/components/mesh_renderer.h"
#include "platform/engine/core/math.h"

namespace haul::render {

struct Vertex {
    engine::Vec3 position{0};
    engine::Vec3 normal{0, 1, 0};
    engine::Vec2 uv{0};
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;  // triangles
    void Clear() {
        vertices.clear();
        indices.clear();
    }
};

MeshData BuildPrimitive(engine::MeshKind kind);
MeshData BuildBox(engine::Vec3 size);
MeshData BuildSphere(float radius, int slices, int stacks);
// Along Y, centred: total height includes the two half-sphere caps (a height under 2 radii gives a sphere).
MeshData BuildCapsule(float radius, float height, int slices, int capStacks);
MeshData BuildCylinder(float radius, float height, int slices);
MeshData BuildPlane(float size, int cells);
MeshData BuildQuad();

// A tube of `radius` through the points, with `sides` around and flat end caps, appended to `out`. Frames are
// carried along the line so the tube does not twist. Points closer than a thousandth of the radius to their
// predecessor are skipped; fewer than two distinct points make nothing.
void AppendTube(std::span<const engine::Vec3> points, float radius, int sides, MeshData& out);

}  // namespace haul::render
