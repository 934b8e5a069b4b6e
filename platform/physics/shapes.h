#pragma once
// World-space collision shapes and the geometry the physics world runs on them: bounds, overlap with a
// contact normal and depth, ray and swept-sphere casts, closest points. Colliders turn themselves into a
// WorldShape at each sync; nothing here knows about objects or components.
//
// Conventions: a Contact's normal points from the first shape to the second; a cast's direction is unit
// length; a cast that starts inside a shape (or, for a swept sphere, overlapping it) does not hit that shape.

#include <cstdint>

#include "platform/physics/physics_math.h"

namespace haul::physics {

struct Aabb {
    Vec3 min{0};
    Vec3 max{0};

    bool Overlaps(const Aabb& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y &&
               min.z <= o.max.z && o.min.z <= max.z;
    }
    bool IsFinite() const;
    Aabb Inflated(float by) const { return {min - Vec3(by), max + Vec3(by)}; }
    friend bool operator==(const Aabb&, const Aabb&) = default;
};

enum class ShapeKind : uint8_t { Sphere, Box, Capsule };

struct WorldShape {
    ShapeKind kind = ShapeKind::Sphere;
    // Sphere: centre and radius. Box: centre, orientation (unit columns) and half extents. Capsule: the
    // segment from p0 to p1 and the radius.
    Vec3 center{0};
    glm::mat3 axes{1.0f};
    Vec3 halfExtents{0};
    Vec3 p0{0};
    Vec3 p1{0};
    float radius = 0;

    static WorldShape Sphere(const Vec3& center, float radius);
    static WorldShape Box(const Vec3& center, const Quat& rotation, const Vec3& halfExtents);
    static WorldShape Capsule(const Vec3& p0, const Vec3& p1, float radius);

    WorldShape Translated(const Vec3& by) const;
};

struct Contact {
    Vec3 normal{0, 1, 0};  // from the first shape towards the second
    float depth = 0;       // overlap along the normal; 0 when the shapes just touch
};

struct CastHit {
    float distance = 0;  // along the cast, to the hit (of the sphere's centre for a swept sphere)
    Vec3 point{0};       // on the shape's surface
    Vec3 normal{0};      // the shape's surface normal at the point
};

Aabb BoundsOf(const WorldShape& shape);

// Whether the shapes overlap or touch; fills `contact` when they do.
bool ShapesOverlap(const WorldShape& a, const WorldShape& b, Contact* contact = nullptr);

// Whether a sphere at `center` of `radius` overlaps or touches `shape`; the contact's normal points from the
// shape towards the sphere (the way out for the sphere), also when its centre is inside.
bool SphereContact(const WorldShape& shape, const Vec3& center, float radius, Contact* contact = nullptr);

// The parameter (0 at a, 1 at b) of the point of the segment a-b nearest to `shape` (for a segment that runs
// into the shape, a point inside it).
float ClosestOnSegmentTo(const WorldShape& shape, const Vec3& a, const Vec3& b);

// The point of the shape (surface or inside) nearest to `p`; `p` itself when it is inside.
Vec3 ClosestPointOn(const WorldShape& shape, const Vec3& p);

// Distance from `p` to the shape's surface: negative inside.
float SignedDistance(const WorldShape& shape, const Vec3& p);

// A ray (radius 0) or a sphere of `radius` swept from `origin` along the unit `direction`, up to
// `maxDistance`.
bool CastAgainst(const WorldShape& shape, const Vec3& origin, const Vec3& direction, float radius,
                 float maxDistance, CastHit& hit);

// Closest points of the segments p0-p1 and q0-q1 (parameters in [0, 1]).
void ClosestPointsOfSegments(const Vec3& p0, const Vec3& p1, const Vec3& q0, const Vec3& q1, float& s,
                             float& t);
Vec3 ClosestPointOnSegment(const Vec3& a, const Vec3& b, const Vec3& p);

}  // namespace haul::physics
