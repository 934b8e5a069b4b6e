/*
 * Answers the geometric questions of the physics world for spheres, capsules and boxes: overlap
 * with a contact, nearest points, signed distance, bounds and swept-sphere casts. Spheres and
 * capsules are treated as a core (a point or a segment) with a radius, while box work is mostly
 * done in the box's own frame, where its faces are axis-aligned. ShapesOverlap picks the test for
 * a pair of kinds and turns the normal when it had to swap them. CastAgainst reduces a moving
 * sphere to a ray against a shape grown by the sphere's radius.
 */
#include "platform/physics/shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace haul::physics {
namespace {

// Mostly compared with squared lengths, where it treats vectors shorter than about 1e-6 as zero.
constexpr float kTiny = 1e-12f;

bool IsFiniteVec(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A unit vector along `v`, or `fallback` when `v` is (nearly) zero.
Vec3 NormalizedOr(const Vec3& v, const Vec3& fallback) {
    float len2 = glm::dot(v, v);
    return len2 > kTiny ? v / std::sqrt(len2) : fallback;
}

Vec3 ToBoxLocal(const WorldShape& box, const Vec3& p) {
    // The axes are orthonormal, so the transpose is the inverse rotation.
    return glm::transpose(box.axes) * (p - box.center);
}

// Signed distance to the box [-h, h] in its own frame.
float BoxLocalSdf(const Vec3& h, const Vec3& l) {
    // With h = (1, 1, 1), the point (3, 0, 0) gives q = (2, -1, -1) and distance 2; the point
    // (0.5, 0, 0) gives q = (-0.5, -1, -1) and distance -0.5, the way to the nearest face.
    Vec3 q = glm::abs(l) - h;
    float outside = glm::length(glm::max(q, Vec3(0)));
    float inside = std::min(std::max(q.x, std::max(q.y, q.z)), 0.0f);
    return outside + inside;
}

}  // namespace

// Tests a sphere at c against any shape. The normal points from the shape towards the sphere, and
// depth is how far the sphere must move along it to just touch. Touching counts as contact, with
// depth 0. `contact` may be null when only the answer matters, and it is left alone on a miss.
bool SphereContact(const WorldShape& shape, const Vec3& c, float r, Contact* contact) {
    Vec3 from(0);  // nearest point of the shape's core (centre, segment) for the round shapes
    float coreRadius = 0;
    switch (shape.kind) {
        case ShapeKind::Sphere:
            from = shape.center;
            coreRadius = shape.radius;
            break;
        case ShapeKind::Capsule:
            from = ClosestPointOnSegment(shape.p0, shape.p1, c);
            coreRadius = shape.radius;
            break;
        case ShapeKind::Box: {
            Vec3 l = ToBoxLocal(shape, c);
            const Vec3& h = shape.halfExtents;
            Vec3 clamped = glm::clamp(l, -h, h);
            Vec3 d = l - clamped;
            float dist2 = glm::dot(d, d);
            // The centre is outside the box, so the line from the nearest box point to it gives
            // the normal. Nearer than this, that line is too short to give a direction, and the
            // nearest face is used instead.
            if (dist2 > kTiny) {
                float dist = std::sqrt(dist2);
                if (dist > r) return false;
                if (contact) {
                    contact->normal = shape.axes * (d / dist);
                    contact->depth = r - dist;
                }
                return true;
            }
            // The centre is inside: leave through the nearest face.
            if (contact) {
                int axis = 0;
                float best = kInf;
                for (int i = 0; i < 3; ++i) {
                    // With h = (1, 2, 3), l = (0.5, 0, 0) and r = 0.25, the gaps are 0.5, 2 and 3:
                    // the normal is the box's +x axis and the depth 0.75. Equal gaps keep the
                    // lower axis.
                    float gap = h[i] - std::abs(l[i]);
                    if (gap < best) {
                        best = gap;
                        axis = i;
                    }
                }
                Vec3 n(0);
                n[axis] = l[axis] < 0 ? -1.0f : 1.0f;
                contact->normal = shape.axes * n;
                contact->depth = r + best;
            }
            return true;
        }
    }
    Vec3 d = c - from;
    float dist2 = glm::dot(d, d);
    float reach = coreRadius + r;
    // Compared as squares, so a miss costs no square root.
    if (dist2 > reach * reach) return false;
    if (contact) {
        float dist = std::sqrt(dist2);
        // Coincident centres have no direction between them, so the contact pushes straight up.
        contact->normal = dist > 1e-6f ? d / dist : kUp;
        contact->depth = reach - dist;
    }
    return true;
}

namespace {

// Squared distance from the segment l0-l1 to the box [-h, h], both in the box's frame, and the segment's
// parameter where it is smallest. Outside the box the squared distance is a sum of per-axis squares, each a
// quadratic in t between the points where the segment crosses a face plane: minimising every such piece in
// closed form gives the exact answer with no iteration.
float SegmentBoxDistanceSq(const Vec3& h, const Vec3& l0, const Vec3& l1, float& bestT) {
    const Vec3 d = l1 - l0;
    // Room for 0, 1 and the crossings of two face planes on each of three axes.
    float cuts[8];
    int n = 0;
    cuts[n++] = 0;
    for (int i = 0; i < 3; ++i) {
        // A segment parallel to a pair of faces never crosses their planes, and dividing by d[i]
        // would blow up.
        if (std::abs(d[i]) < 1e-12f) continue;
        for (float plane : {-h[i], h[i]}) {
            float t = (plane - l0[i]) / d[i];
            if (t > 0 && t < 1) cuts[n++] = t;
        }
    }
    cuts[n++] = 1;
    for (int i = 1; i < n; ++i)  // at most eight values
        for (int j = i; j > 0 && cuts[j] < cuts[j - 1]; --j)
            std::swap(cuts[j], cuts[j - 1]);
    auto distanceSq = [&](float t) {
        Vec3 p = l0 + d * t;
        Vec3 q = p - glm::clamp(p, -h, h);
        return glm::dot(q, q);
    };
    bestT = 0;
    // The start is scored here and each piece scores its own end below, so every cut is covered
    // without testing ta.
    float best = distanceSq(0);
    for (int k = 0; k + 1 < n; ++k) {
        const float ta = cuts[k], tb = cuts[k + 1];
        if (tb - ta <= 0) continue;
        // Which side of each slab the piece lies on decides its quadratic.
        const Vec3 mid = l0 + d * ((ta + tb) * 0.5f);
        float num = 0, den = 0;
        bool outside = false;
        for (int i = 0; i < 3; ++i) {
            if (mid[i] > h[i] || mid[i] < -h[i]) {
                const float plane = mid[i] > h[i] ? h[i] : -h[i];
                // Only axes on which the piece lies outside the box add to the distance. Setting
                // the derivative of the sum of (l0 + d * t - plane)^2 to zero gives t = num / den.
                // With h = (1, 1, 1) and a segment from (2, 4, 0) to (4, 2, 0), num = -2 + 6 = 4
                // and den = 8, so t = 0.5: the point (3, 3, 0), at squared distance 8.
                num += d[i] * (plane - l0[i]);
                den += d[i] * d[i];
                outside = true;
            }
        }
        if (!outside) {  // this piece runs inside the box
            // Every point of this piece is at distance 0, so its middle stands for it and no other
            // piece can do better.
            bestT = (ta + tb) * 0.5f;
            return 0;
        }
        // den is 0 when the segment does not move along any axis it is outside on. The distance is
        // then constant over the piece, and any t will do.
        const float t = den > 0 ? std::clamp(num / den, ta, tb) : ta;
        for (float candidate : {t, tb}) {
            float value = distanceSq(candidate);
            if (value < best) {
                best = value;
                bestT = candidate;
            }
        }
    }
    return best;
}

// Contact of a capsule with a box, the normal from the box towards the capsule. While the segment stays
// outside the box, the nearest point of the segment decides. Once the segment itself goes in, the shortest
// way out is found on the separating axes of a segment and a box: the box's faces and the segment crossed
// with them.
bool CapsuleAgainstBox(const WorldShape& box, const WorldShape& capsule, Contact* contact) {
    float t;
    const float gap2 =
        SegmentBoxDistanceSq(box.halfExtents, ToBoxLocal(box, capsule.p0), ToBoxLocal(box, capsule.p1), t);
    if (gap2 > capsule.radius * capsule.radius) return false;
    if (!contact) return true;
    // The nearest point of the segment acts as the centre of a sphere with the capsule's radius.
    if (gap2 > 0)
        return SphereContact(box, capsule.p0 + (capsule.p1 - capsule.p0) * t, capsule.radius, contact);
    const Vec3 s0 = capsule.p0 - box.center, s1 = capsule.p1 - box.center;
    const Vec3 segment = capsule.p1 - capsule.p0;
    float best = kInf;
    Vec3 bestNormal = kUp;
    auto test = [&](Vec3 axis) {
        float len2 = glm::dot(axis, axis);
        // The cross product vanishes when the segment is parallel to a box axis or has no length;
        // the face axes, tested first, still give an answer.
        if (len2 < 1e-10f) return;
        axis /= std::sqrt(len2);
        float rb = 0;
        for (int i = 0; i < 3; ++i)
            rb += box.halfExtents[i] * std::abs(glm::dot(box.axes[i], axis));
        float a = glm::dot(s0, axis), b = glm::dot(s1, axis);
        float lo = std::min(a, b), hi = std::max(a, b);
        // The segment can leave towards +axis or -axis. If the box reaches 1 from its centre and
        // the segment spans -0.5 to 2, leaving along +axis takes 1 + 0.5 = 1.5 and along -axis
        // takes 2 + 1 = 3.
        if (rb - lo < best) {
            best = rb - lo;
            bestNormal = axis;
        }
        if (hi + rb < best) {
            best = hi + rb;
            bestNormal = -axis;
        }
    };
    for (int i = 0; i < 3; ++i)
        test(box.axes[i]);
    for (int i = 0; i < 3; ++i)
        test(glm::cross(segment, box.axes[i]));
    contact->normal = bestNormal;
    // `best` only brings the segment to the box's surface; the capsule's radius must clear it too.
    contact->depth = best + capsule.radius;
    return true;
}

// Separating axis test over the three face axes of each box and the nine cross products of their
// edges. One axis with a gap proves the boxes apart and ends the test; otherwise the axis with the
// lowest score gives the normal, from a towards b.
bool BoxBox(const WorldShape& a, const WorldShape& b, Contact* contact) {
    const Vec3 t = b.center - a.center;
    float bestScore = kInf;
    float bestDepth = 0;
    Vec3 bestAxis = kUp;
    auto test = [&](Vec3 axis, bool edgeAxis) {
        float len2 = glm::dot(axis, axis);
        if (len2 < 1e-10f) return true;  // parallel edges: the face axes decide
        axis /= std::sqrt(len2);
        float ra = 0, rb = 0;
        for (int i = 0; i < 3; ++i) {
            // Adds up the box's half-length as seen along the axis, whatever the box's rotation.
            ra += a.halfExtents[i] * std::abs(glm::dot(a.axes[i], axis));
            rb += b.halfExtents[i] * std::abs(glm::dot(b.axes[i], axis));
        }
        float dist = glm::dot(t, axis);
        float depth = ra + rb - std::abs(dist);
        // Exactly touching boxes have depth 0 and still count as overlapping.
        if (depth < 0) return false;
        // Prefer face axes a little: edge axes only win when clearly shallower, which keeps resting boxes
        // calm.
        float score = edgeAxis ? depth * 1.05f + 1e-4f : depth;
        // An edge axis 0.1 deep scores 0.1051 and loses to a face axis 0.105 deep. The contact
        // gets the real depth, not the score.
        if (score < bestScore) {
            bestScore = score;
            bestDepth = depth;
            bestAxis = dist < 0 ? -axis : axis;
        }
        return true;
    };
    for (int i = 0; i < 3; ++i)
        if (!test(a.axes[i], false)) return false;
    for (int i = 0; i < 3; ++i)
        if (!test(b.axes[i], false)) return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (!test(glm::cross(a.axes[i], b.axes[j]), true)) return false;
    if (contact) {
        contact->normal = bestAxis;
        contact->depth = bestDepth;
    }
    return true;
}

// --- ray primitives: unit direction d, entry distance t >= 0 ----------------------------------------------

bool RaySphere(const Vec3& o, const Vec3& d, const Vec3& c, float r, float& t, Vec3& normal) {
    Vec3 m = o - c;
    float b = glm::dot(m, d);
    float cc = glm::dot(m, m) - r * r;
    // The origin is outside the sphere and the ray points away from it.
    if (cc > 0 && b > 0) return false;
    float disc = b * b - cc;
    if (disc < 0) return false;
    // The smaller root is the entry. From (-5, 0, 0) along +x at a unit sphere on the origin, b =
    // -5, cc = 24 and disc = 1, so t = 4. A ray that starts inside has a negative root and enters
    // at 0.
    t = std::max(-b - std::sqrt(disc), 0.0f);
    normal = NormalizedOr(o + d * t - c, -d);
    return true;
}

bool RayCapsule(const Vec3& o, const Vec3& d, const Vec3& a, const Vec3& b, float r, float& t, Vec3& normal) {
    Vec3 ab = b - a;
    float dd = glm::dot(ab, ab);
    // A capsule without length is a sphere.
    if (dd < kTiny) return RaySphere(o, d, a, r, t, normal);
    Vec3 m = o - a;
    float md = glm::dot(m, ab);
    float nd = glm::dot(d, ab);
    // A, B and C are the infinite cylinder's quadratic multiplied through by dd, which spares a
    // division. A shrinks to 0 as the ray becomes parallel to the axis; such a ray can only enter
    // through a cap.
    float A = dd - nd * nd;  // d is unit length
    float B = dd * glm::dot(m, d) - nd * md;
    float C = dd * (glm::dot(m, m) - r * r) - md * md;
    bool found = false;
    if (A > 1e-9f * dd) {
        float disc = B * B - A * C;
        if (disc < 0) return false;  // misses the infinite cylinder, so the caps too
        float tc = (-B - std::sqrt(disc)) / A;
        if (tc >= 0) {
            // s places the hit along the axis. Outside 0..1 the wall hit lies beyond the capsule's
            // ends, and the cap spheres decide.
            float s = (md + tc * nd) / dd;
            if (s >= 0 && s <= 1) {
                t = tc;
                normal = NormalizedOr(o + d * tc - (a + ab * s), -d);
                found = true;
            }
        }
    }
    float tCap;
    Vec3 nCap;
    // Whole spheres are tested as caps. They lie inside the capsule, so for a ray from outside,
    // the smallest distance found is the true entry.
    if (RaySphere(o, d, a, r, tCap, nCap) && (!found || tCap < t)) {
        t = tCap;
        normal = nCap;
        found = true;
    }
    if (RaySphere(o, d, b, r, tCap, nCap) && (!found || tCap < t)) {
        t = tCap;
        normal = nCap;
        found = true;
    }
    return found;
}

// The box [-h, h] in its own frame.
bool RayLocalBox(const Vec3& o, const Vec3& d, const Vec3& h, float& t, Vec3& normal) {
    float tmin = -kInf, tmax = kInf;
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces must already run between them; this also avoids
        // dividing by zero.
        if (std::abs(d[i]) < 1e-12f) {
            if (std::abs(o[i]) > h[i]) return false;
            continue;
        }
        float inv = 1.0f / d[i];
        float t1 = (-h[i] - o[i]) * inv;
        float t2 = (h[i] - o[i]) * inv;
        // The entry face is the low one, with normal -1, unless the ray runs towards the negative
        // side and the swap below makes it the high one. With h = 1, a ray from x = -3 along +x
        // gets t1 = 2, t2 = 4 and the normal -x.
        float s = -1;
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1;
        }
        if (t1 > tmin) {
            tmin = t1;
            axis = i;
            sign = s;
        }
        tmax = std::min(tmax, t2);
        // The ray leaves one slab before it enters another, so it misses the box.
        if (tmin > tmax) return false;
    }
    // Either the whole box lies behind the origin, or the direction is zero on every axis.
    if (tmax < 0 || axis < 0) return false;
    t = std::max(tmin, 0.0f);
    normal = Vec3(0);
    normal[axis] = sign;
    return true;
}

// The box grown by r all round, corners and edges rounded: three slabs plus twelve edge capsules.
bool RayRoundedLocalBox(const Vec3& o, const Vec3& d, const Vec3& h, float r, float& t, Vec3& normal) {
    bool found = false;
    auto take = [&](bool hit, float tt, const Vec3& n) {
        if (hit && (!found || tt < t)) {
            t = tt;
            normal = n;
            found = true;
        }
    };
    float tt;
    Vec3 n;
    if (r <= 0) return RayLocalBox(o, d, h, t, normal);
    for (int i = 0; i < 3; ++i) {
        Vec3 grown = h;
        // Grows one axis at a time. Half extents (1, 1, 1) with r = 0.5 give boxes of (1.5, 1, 1),
        // (1, 1.5, 1) and (1, 1, 1.5); growing all three together would leave square corners.
        grown[i] += r;
        bool hit = RayLocalBox(o, d, grown, tt, n);
        take(hit, tt, n);
    }
    for (int i = 0; i < 3; ++i) {
        // The signs of the other two axes pick the four edges parallel to axis i. The capsules'
        // round ends meet at the corners and round those as well.
        int j = (i + 1) % 3, k = (i + 2) % 3;
        for (int sj = -1; sj <= 1; sj += 2) {
            for (int sk = -1; sk <= 1; sk += 2) {
                Vec3 a(0), b(0);
                a[i] = -h[i];
                b[i] = h[i];
                a[j] = b[j] = h[j] * static_cast<float>(sj);
                a[k] = b[k] = h[k] * static_cast<float>(sk);
                bool hit = RayCapsule(o, d, a, b, r, tt, n);
                take(hit, tt, n);
            }
        }
    }
    return found;
}

}  // namespace

bool Aabb::IsFinite() const {
    return IsFiniteVec(min) && IsFiniteVec(max);
}

WorldShape WorldShape::Sphere(const Vec3& center, float radius) {
    WorldShape s;
    s.kind = ShapeKind::Sphere;
    s.center = center;
    s.radius = radius;
    return s;
}

WorldShape WorldShape::Box(const Vec3& center, const Quat& rotation, const Vec3& halfExtents) {
    WorldShape s;
    s.kind = ShapeKind::Box;
    s.center = center;
    // The rotation must be a unit quaternion: the box code relies on the transpose of these axes
    // undoing them.
    s.axes = glm::mat3_cast(rotation);
    s.halfExtents = halfExtents;
    return s;
}

WorldShape WorldShape::Capsule(const Vec3& p0, const Vec3& p1, float radius) {
    WorldShape s;
    s.kind = ShapeKind::Capsule;
    s.center = (p0 + p1) * 0.5f;
    s.p0 = p0;
    s.p1 = p1;
    s.radius = radius;
    return s;
}

WorldShape WorldShape::Translated(const Vec3& by) const {
    WorldShape s = *this;
    // Moves the centre and both segment ends, whatever the kind, so a capsule's centre stays
    // midway between its ends.
    s.center += by;
    s.p0 += by;
    s.p1 += by;
    return s;
}

Aabb BoundsOf(const WorldShape& shape) {
    switch (shape.kind) {
        case ShapeKind::Sphere:
            return {shape.center - Vec3(shape.radius), shape.center + Vec3(shape.radius)};
        case ShapeKind::Capsule:
            return {glm::min(shape.p0, shape.p1) - Vec3(shape.radius),
                    glm::max(shape.p0, shape.p1) + Vec3(shape.radius)};
        case ShapeKind::Box: {
            // Taking absolute values adds up the reach of all three axes in each world direction.
            // A box with half extents 1 turned 45 degrees about y reaches 0.707 + 0.707 = 1.414
            // along x.
            glm::mat3 abs(glm::abs(shape.axes[0]), glm::abs(shape.axes[1]), glm::abs(shape.axes[2]));
            Vec3 e = abs * shape.halfExtents;
            return {shape.center - e, shape.center + e};
        }
    }
    return {};
}

Vec3 ClosestPointOnSegment(const Vec3& a, const Vec3& b, const Vec3& p) {
    Vec3 ab = b - a;
    float dd = glm::dot(ab, ab);
    if (dd < kTiny) return a;
    float s = std::clamp(glm::dot(p - a, ab) / dd, 0.0f, 1.0f);
    return a + ab * s;
}

// Finds the parameters s on p0-p1 and t on q0-q1, both in 0..1, of the nearest pair of points.
// Segments shrunk to a point are handled first, since the general case divides by both squared
// lengths.
void ClosestPointsOfSegments(const Vec3& p0, const Vec3& p1, const Vec3& q0, const Vec3& q1, float& s,
                             float& t) {
    Vec3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    if (a < kTiny && e < kTiny) {
        s = t = 0;
        return;
    }
    if (a < kTiny) {
        s = 0;
        t = std::clamp(f / e, 0.0f, 1.0f);
        return;
    }
    float c = glm::dot(d1, r);
    if (e < kTiny) {
        t = 0;
        s = std::clamp(-c / a, 0.0f, 1.0f);
        return;
    }
    float b = glm::dot(d1, d2);
    float denom = a * e - b * b;
    // denom approaches 0 for parallel segments, where many pairs are equally near, so s starts at
    // 0. The threshold scales with a * e, which makes it depend on the angle and not on the
    // lengths.
    s = denom > kTiny * a * e ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
    // The best t for this s. When it falls off the segment, t is held at that end and s is solved
    // again for the end point. For (0, 0, 0)-(2, 0, 0) and (3, 1, 0)-(3, 5, 0), s is clamped to 1
    // and t comes out as -0.25, which ends at s = 1, t = 0.
    t = (b * s + f) / e;
    if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.0f, 1.0f);
    } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
    }
}

// The normal points from a towards b for every pair of kinds. The helpers report it from their
// first shape to their second, so a call with the shapes swapped has to negate it.
bool ShapesOverlap(const WorldShape& a, const WorldShape& b, Contact* contact) {
    if (b.kind == ShapeKind::Sphere) return SphereContact(a, b.center, b.radius, contact);
    if (a.kind == ShapeKind::Sphere) {
        bool hit = SphereContact(b, a.center, a.radius, contact);
        if (hit && contact) contact->normal = -contact->normal;
        return hit;
    }
    if (a.kind == ShapeKind::Capsule && b.kind == ShapeKind::Capsule) {
        float s, t;
        ClosestPointsOfSegments(a.p0, a.p1, b.p0, b.p1, s, t);
        Vec3 pa = a.p0 + (a.p1 - a.p0) * s;
        Vec3 pb = b.p0 + (b.p1 - b.p0) * t;
        // Two capsules touch where their segments come nearest, so spheres at those two points
        // settle it.
        return SphereContact(WorldShape::Sphere(pa, a.radius), pb, b.radius, contact);
    }
    if (a.kind == ShapeKind::Box && b.kind == ShapeKind::Capsule) return CapsuleAgainstBox(a, b, contact);
    if (a.kind == ShapeKind::Capsule && b.kind == ShapeKind::Box) {
        bool hit = CapsuleAgainstBox(b, a, contact);
        if (hit && contact) contact->normal = -contact->normal;
        return hit;
    }
    return BoxBox(a, b, contact);
}

// Returns the parameter in 0..1 of the point on a-b nearest to the shape's core, or to the box
// itself. Where the segment runs through a box, it is the middle of the stretch inside.
float ClosestOnSegmentTo(const WorldShape& shape, const Vec3& a, const Vec3& b) {
    switch (shape.kind) {
        case ShapeKind::Sphere: {
            const Vec3 d = b - a;
            const float len2 = glm::dot(d, d);
            return len2 > kTiny ? std::clamp(glm::dot(shape.center - a, d) / len2, 0.0f, 1.0f) : 0.0f;
        }
        case ShapeKind::Capsule: {
            float s, t;
            ClosestPointsOfSegments(a, b, shape.p0, shape.p1, s, t);
            return s;
        }
        case ShapeKind::Box: {
            float t;
            SegmentBoxDistanceSq(shape.halfExtents, ToBoxLocal(shape, a), ToBoxLocal(shape, b), t);
            return t;
        }
    }
    return 0;
}

// A point inside the shape, or on its surface, comes back unchanged, up to rounding.
Vec3 ClosestPointOn(const WorldShape& shape, const Vec3& p) {
    Vec3 core(0);
    switch (shape.kind) {
        case ShapeKind::Box: {
            Vec3 l = glm::clamp(ToBoxLocal(shape, p), -shape.halfExtents, shape.halfExtents);
            return shape.center + shape.axes * l;
        }
        case ShapeKind::Sphere:
            core = shape.center;
            break;
        case ShapeKind::Capsule:
            core = ClosestPointOnSegment(shape.p0, shape.p1, p);
            break;
    }
    Vec3 d = p - core;
    float dist2 = glm::dot(d, d);
    if (dist2 <= shape.radius * shape.radius) return p;
    // dist2 exceeds the squared radius here, so it is above zero and the division holds.
    return core + d * (shape.radius / std::sqrt(dist2));
}

float SignedDistance(const WorldShape& shape, const Vec3& p) {
    switch (shape.kind) {
        case ShapeKind::Box:
            return BoxLocalSdf(shape.halfExtents, ToBoxLocal(shape, p));
        case ShapeKind::Sphere:
            return glm::length(p - shape.center) - shape.radius;
        case ShapeKind::Capsule:
            return glm::length(p - ClosestPointOnSegment(shape.p0, shape.p1, p)) - shape.radius;
    }
    return kInf;
}

bool CastAgainst(const WorldShape& shape, const Vec3& origin, const Vec3& direction, float radius,
                 float maxDistance, CastHit& hit) {
    // Written as negated comparisons so that a NaN distance or radius is refused too.
    if (!(maxDistance >= 0) || !(radius >= 0)) return false;
    if (!(SignedDistance(shape, origin) >= radius)) return false;  // starts inside or overlapping (or NaN)
    float t = 0;
    Vec3 normal;
    bool found = false;
    switch (shape.kind) {
        case ShapeKind::Sphere:
            found = RaySphere(origin, direction, shape.center, shape.radius + radius, t, normal);
            break;
        case ShapeKind::Capsule:
            found = RayCapsule(origin, direction, shape.p0, shape.p1, shape.radius + radius, t, normal);
            break;
        case ShapeKind::Box: {
            Vec3 o = ToBoxLocal(shape, origin);
            // The direction is only rotated, so it keeps its length and t means the same distance
            // in both frames.
            Vec3 d = glm::transpose(shape.axes) * direction;
            found = RayRoundedLocalBox(o, d, shape.halfExtents, radius, t, normal);
            normal = shape.axes * normal;
            break;
        }
    }
    if (!found || t > maxDistance) return false;
    hit.distance = t;
    hit.normal = normal;
    // The moving sphere's centre stops one radius short of the surface, so the touched point lies
    // back along the normal. Radius 0.5 cast from (-5, 0, 0) along +x at a unit sphere on the
    // origin stops after 3.5 with its centre at x = -1.5, and the point is x = -1.
    hit.point = origin + direction * t - normal * radius;
    return true;
}

}  // namespace haul::physics
