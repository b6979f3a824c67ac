/*
 * Answers overlap, ray and bounds questions for spheres, oriented boxes and capsules, and ties
 * colliders to their physics world. The geometry works on ColliderShape values alone: a capsule is
 * treated as a segment with a radius, and a box is handled in its own frame, where it is
 * axis-aligned. Collider's queries build a fresh shape through WorldShape for each call and hand
 * it to that geometry, so they work whether or not the collider is enrolled. Enabling enrols a
 * collider in the scene's PhysicsWorld; after that, input changes, disabling and destruction are
 * reported through the _world pointer.
 */
#include "platform/physics/Collider.h"

#include <utility>

#include "platform/core/Mathf.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Scene.h"

namespace {

using Kind = ColliderShape::Kind;

// Uses the same numbering as AxisVector (0 x, 1 y, 2 z). The two must agree, because BoxSpan picks
// an axis by coordinate and Raycast turns that index into a normal.
float Coordinate(const Vector3& v, int axis) {
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

Vector3 AxisVector(int axis) {
    return axis == 0 ? Vector3::Right() : (axis == 1 ? Vector3::Up() : Vector3::Forward());
}

// Ends of the capsule's inner segment.
std::pair<Vector3, Vector3> Segment(const ColliderShape& capsule) {
    const Vector3 half = capsule.axis * capsule.halfLength;
    return {capsule.center - half, capsule.center + half};
}

Vector3 ClosestOnSegment(const Vector3& point, const Vector3& a, const Vector3& b) {
    const Vector3 ab = b - a;
    const float length = ab.SqrMagnitude();
    // A segment this short is a point (a capsule that is a ball); dividing by its squared length
    // would blow up.
    if (length < 1e-12f) {
        return a;
    }
    return a + ab * Mathf::Clamp01(Vector3::Dot(point - a, ab) / length);
}

// Finds the closest points p1 + d1 * s and p2 + d2 * t with s and t in [0, 1]. For (0,0,0)-(2,0,0)
// and (3,1,0)-(3,3,0), s comes out as 1.5 and is clamped to 1, t is then -0.5 and is clamped to 0,
// and s is worked out again as 1. The points are (2,0,0) and (3,1,0), so the result is 2.
float SqrDistanceSegmentSegment(const Vector3& p1, const Vector3& q1, const Vector3& p2, const Vector3& q2) {
    const Vector3 d1 = q1 - p1;
    const Vector3 d2 = q2 - p2;
    const Vector3 r = p1 - p2;
    const float a = Vector3::Dot(d1, d1);
    const float e = Vector3::Dot(d2, d2);
    const float f = Vector3::Dot(d2, r);
    constexpr float tiny = 1e-12f;
    float s = 0;
    float t = 0;
    // Segments of zero length are settled first, since the divisions below need a and e to be
    // above zero.
    if (a <= tiny && e <= tiny) {
        return r.SqrMagnitude();
    }
    if (a <= tiny) {
        t = Mathf::Clamp01(f / e);
    } else {
        const float c = Vector3::Dot(d1, r);
        if (e <= tiny) {
            s = Mathf::Clamp01(-c / a);
        } else {
            // Closest points of the two lines, clamped to the first segment, then to the second
            // (re-projecting onto the first whenever the second clamp moves its point).
            const float b = Vector3::Dot(d1, d2);
            const float denominator = a * e - b * b;
            // The denominator falls to zero for parallel segments. Any s then serves as a start,
            // so 0 is taken and the step for t corrects it.
            s = denominator > tiny ? Mathf::Clamp01((b * f - c * e) / denominator) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = Mathf::Clamp01(-c / a);
            } else if (t > 1) {
                t = 1;
                s = Mathf::Clamp01((b - c) / a);
            }
        }
    }
    return ((p1 + d1 * s) - (p2 + d2 * t)).SqrMagnitude();
}

// point in the box's own frame, relative to its centre.
Vector3 ToBoxFrame(const ColliderShape& box, const Vector3& point) {
    return Quaternion::Inverse(box.rotation) * (point - box.center);
}

// Clamping gives the box point nearest to local; a point inside is its own nearest, so the result
// is 0. With half (1,1,1), local (3,0,0) clamps to (1,0,0) and gives 4.
float SqrDistanceToBoxLocal(const Vector3& local, const Vector3& half) {
    const Vector3 clamped(Mathf::Clamp(local.x, -half.x, half.x), Mathf::Clamp(local.y, -half.y, half.y),
                          Mathf::Clamp(local.z, -half.z, half.z));
    return (local - clamped).SqrMagnitude();
}

float SqrDistanceSegmentBox(const Vector3& a, const Vector3& b, const ColliderShape& box) {
    // Only the ends need converting: a rigid change of frame keeps the segment straight and its
    // distances unchanged.
    const Vector3 localA = ToBoxFrame(box, a);
    const Vector3 localB = ToBoxFrame(box, b);
    const auto at = [&](float t) {
        return SqrDistanceToBoxLocal(Vector3::LerpUnclamped(localA, localB, t), box.halfExtents);
    };
    // The squared distance to a convex box is convex along the segment, so a ternary search
    // converges on its minimum; 48 rounds shrink the interval below 1e-8 of the segment.
    float low = 0;
    float high = 1;
    for (int i = 0; i < 48; ++i) {
        const float third = (high - low) / 3.0f;
        // The minimum cannot lie in the outer third beside the larger value, so that third is
        // dropped. With the minimum at 0.9, the first round compares 1/3 with 2/3 and moves low up
        // to 1/3.
        if (at(low + third) <= at(high - third)) {
            high = high - third;
        } else {
            low = low + third;
        }
    }
    // The search only closes in on an end without reaching it, so both ends are also measured
    // exactly.
    return Mathf::Min(at((low + high) * 0.5f), Mathf::Min(at(0), at(1)));
}

bool BoxesOverlap(const ColliderShape& boxA, const ColliderShape& boxB) {
    // Separating axes: the 3 faces of each box and the 9 edge-pair cross products.
    Vector3 axesA[3];
    Vector3 axesB[3];
    for (int i = 0; i < 3; ++i) {
        axesA[i] = boxA.rotation * AxisVector(i);
        axesB[i] = boxB.rotation * AxisVector(i);
    }
    const float a[3] = {boxA.halfExtents.x, boxA.halfExtents.y, boxA.halfExtents.z};
    const float b[3] = {boxB.halfExtents.x, boxB.halfExtents.y, boxB.halfExtents.z};
    float r[3][3];
    float absR[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // Row i, column j is the part of B's axis j along A's axis i, so the tests below need
            // no further world vectors.
            r[i][j] = Vector3::Dot(axesA[i], axesB[j]);
            // The slack keeps near-parallel edges, whose cross product is ~zero, from separating.
            absR[i][j] = Mathf::Abs(r[i][j]) + 1e-6f;
        }
    }
    const Vector3 offset = boxB.center - boxA.center;
    // The offset in A's frame, matching the rows of r.
    const float t[3] = {Vector3::Dot(offset, axesA[0]), Vector3::Dot(offset, axesA[1]),
                        Vector3::Dot(offset, axesA[2])};
    for (int i = 0; i < 3; ++i) {
        // How far B reaches along A's axis i: its half sizes weighted by how much each of its axes
        // points that way.
        const float rb = b[0] * absR[i][0] + b[1] * absR[i][1] + b[2] * absR[i][2];
        if (Mathf::Abs(t[i]) > a[i] + rb) {
            return false;
        }
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = a[0] * absR[0][j] + a[1] * absR[1][j] + a[2] * absR[2][j];
        // The same offset projected on B's axis j, by way of A's frame.
        const float distance = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (Mathf::Abs(distance) > ra + b[j]) {
            return false;
        }
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            // The axis here is A's edge i crossed with B's edge j. It is perpendicular to both, so
            // only the other two half sizes of each box add to its reach. It is not normalised,
            // which does no harm as both sides of the comparison scale alike.
            const float ra = a[i1] * absR[i2][j] + a[i2] * absR[i1][j];
            const float rb = b[j1] * absR[i][j2] + b[j2] * absR[i][j1];
            const float distance = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            if (Mathf::Abs(distance) > ra + rb) {
                return false;
            }
        }
    }
    return true;
}

// The stretch of a ray (as distances along it) that lies inside a convex volume.
struct Span {
    bool hit = false;
    float enter = 0;
    float exit = 0;
};

// Solves for the distances at which the ray is radius away from center, taking direction as unit
// length. From (0,0,-5) along +z at a unit ball in the origin, b is -5, c is 24 and the root is 1,
// so the span runs from 4 to 6. The span may be negative when the ball is behind the origin.
Span SphereSpan(const Ray& ray, const Vector3& center, float radius) {
    const Vector3 offset = ray.origin - center;
    const float b = Vector3::Dot(offset, ray.direction);
    const float c = offset.SqrMagnitude() - radius * radius;
    const float discriminant = b * b - c;
    if (discriminant < 0) {
        return {};
    }
    const float root = Mathf::Sqrt(discriminant);
    return {true, -b - root, -b + root};
}

// The capsule's middle: the infinite cylinder round its axis, cut by the planes through the ends
// of its segment.
Span CylinderSpan(const Ray& ray, const ColliderShape& capsule) {
    const Vector3 offset = ray.origin - capsule.center;
    const float along = Vector3::Dot(offset, capsule.axis);
    const float alongDirection = Vector3::Dot(ray.direction, capsule.axis);
    // With the parts along the axis removed, the cylinder becomes a circle, and the quadratic is
    // the sphere's. Here a can be below 1, because the remaining direction is shorter than the
    // ray's.
    const Vector3 offsetAcross = offset - capsule.axis * along;
    const Vector3 directionAcross = ray.direction - capsule.axis * alongDirection;
    const float a = directionAcross.SqrMagnitude();
    const float b = Vector3::Dot(offsetAcross, directionAcross);
    const float c = offsetAcross.SqrMagnitude() - capsule.radius * capsule.radius;
    Span span{true, -Mathf::Infinity, Mathf::Infinity};
    // The ray runs along the axis and never crosses the side: it is outside for good, or inside
    // and limited by the end planes alone.
    if (a < 1e-12f) {
        if (c > 0) {
            return {};
        }
    } else {
        const float discriminant = b * b - a * c;
        if (discriminant < 0) {
            return {};
        }
        const float root = Mathf::Sqrt(discriminant);
        span.enter = (-b - root) / a;
        span.exit = (-b + root) / a;
    }
    // The ray runs parallel to the end planes, so it stays between them or misses.
    if (Mathf::Abs(alongDirection) < 1e-12f) {
        if (Mathf::Abs(along) > capsule.halfLength) {
            return {};
        }
    } else {
        // Distances to the two end planes. A ray running against the axis meets the upper one
        // first, hence the swap: with halfLength 1, along 5 and alongDirection -1 they come out as
        // 6 and 4.
        float near = (-capsule.halfLength - along) / alongDirection;
        float far = (capsule.halfLength - along) / alongDirection;
        if (near > far) {
            std::swap(near, far);
        }
        span.enter = Mathf::Max(span.enter, near);
        span.exit = Mathf::Min(span.exit, far);
    }
    span.hit = span.enter <= span.exit;
    return span;
}

// entryAxis is the box axis whose faces the ray crosses on entering, entrySign the face's side.
Span BoxSpan(const Ray& ray, const ColliderShape& box, int& entryAxis, float& entrySign) {
    const Vector3 origin = ToBoxFrame(box, ray.origin);
    const Vector3 direction = Quaternion::Inverse(box.rotation) * ray.direction;
    Span span{true, -Mathf::Infinity, Mathf::Infinity};
    entryAxis = 0;
    entrySign = 1;
    // Each pair of opposite faces bounds a slab. The ray is inside the box while it is inside all
    // three, so the latest entry and the earliest exit are kept.
    for (int i = 0; i < 3; ++i) {
        const float o = Coordinate(origin, i);
        const float d = Coordinate(direction, i);
        const float half = Coordinate(box.halfExtents, i);
        // Parallel to this pair of faces: outside the slab it can never enter, inside it the slab
        // sets no limit.
        if (Mathf::Abs(d) < 1e-12f) {
            if (Mathf::Abs(o) > half) {
                return {};
            }
            continue;
        }
        // The sign of d tells which face comes first. With half 1, o -5 and d 1, near is 4 and far
        // is 6.
        const float near = ((d > 0 ? -half : half) - o) / d;
        const float far = ((d > 0 ? half : -half) - o) / d;
        // Strictly greater, so a ray entering exactly through an edge or corner takes the normal
        // of the lowest axis involved.
        if (near > span.enter) {
            span.enter = near;
            entryAxis = i;
            entrySign = d > 0 ? -1.0f : 1.0f;
        }
        span.exit = Mathf::Min(span.exit, far);
    }
    // The span is empty when the ray leaves one slab before it enters another.
    span.hit = span.enter <= span.exit;
    return span;
}

// A volume is hit when its span begins ahead of the origin; a span around the origin means the
// ray starts inside, which does not count.
bool Entered(const Span& span, float maxDistance) {
    return span.hit && span.enter >= 0 && span.enter <= maxDistance;
}

}  // namespace

Bounds ColliderShape::WorldBounds() const {
    Bounds bounds;
    bounds.center = center;
    switch (kind) {
        case Kind::Sphere:
            bounds.extents = Vector3(radius, radius, radius);
            break;
        case Kind::Capsule: {
            // The box round both end balls: the segment's reach on each world axis plus the
            // radius.
            const Vector3 half = axis * halfLength;
            bounds.extents = Vector3(Mathf::Abs(half.x) + radius, Mathf::Abs(half.y) + radius,
                                     Mathf::Abs(half.z) + radius);
            break;
        }
        case Kind::Box: {
            // The turned half edges add up on each world axis without regard to sign. A box with
            // half size 1 in x and y, turned 45 degrees about z, reaches about 1.414 in both.
            const Vector3 x = rotation * Vector3(halfExtents.x, 0, 0);
            const Vector3 y = rotation * Vector3(0, halfExtents.y, 0);
            const Vector3 z = rotation * Vector3(0, 0, halfExtents.z);
            bounds.extents = Vector3(Mathf::Abs(x.x) + Mathf::Abs(y.x) + Mathf::Abs(z.x),
                                     Mathf::Abs(x.y) + Mathf::Abs(y.y) + Mathf::Abs(z.y),
                                     Mathf::Abs(x.z) + Mathf::Abs(y.z) + Mathf::Abs(z.z));
            break;
        }
    }
    return bounds;
}

bool ColliderShape::Overlap(const ColliderShape& first, const ColliderShape& second) {
    // Order the pair so that only the upper triangle of the kind table needs code.
    const ColliderShape& a = first.kind <= second.kind ? first : second;
    const ColliderShape& b = first.kind <= second.kind ? second : first;
    // Used only where both shapes have a radius. The tests with a box compare against the other
    // shape's radius alone.
    const float reach = a.radius + b.radius;
    if (a.kind == Kind::Sphere) {
        switch (b.kind) {
            case Kind::Sphere:
                return (a.center - b.center).SqrMagnitude() <= reach * reach;
            case Kind::Box:
                return SqrDistanceToBoxLocal(ToBoxFrame(b, a.center), b.halfExtents) <= a.radius * a.radius;
            case Kind::Capsule: {
                const auto [start, end] = Segment(b);
                return (ClosestOnSegment(a.center, start, end) - a.center).SqrMagnitude() <= reach * reach;
            }
        }
    }
    if (a.kind == Kind::Box) {
        if (b.kind == Kind::Box) {
            return BoxesOverlap(a, b);
        }
        const auto [start, end] = Segment(b);
        return SqrDistanceSegmentBox(start, end, a) <= b.radius * b.radius;
    }
    // Only two capsules are left at this point.
    const auto [startA, endA] = Segment(a);
    const auto [startB, endB] = Segment(b);
    return SqrDistanceSegmentSegment(startA, endA, startB, endB) <= reach * reach;
}

bool ColliderShape::Raycast(const Ray& ray, float maxDistance, float& distance, Vector3& normal) const {
    // The span functions need a unit direction, so a zero one is turned away here. Writing the
    // range test as a negation also refuses a NaN maxDistance. On every false return, distance and
    // normal are left as they were.
    if (ray.direction.SqrMagnitude() < 0.5f || !(maxDistance >= 0)) {
        return false;
    }
    switch (kind) {
        case Kind::Sphere: {
            const Span span = SphereSpan(ray, center, radius);
            if (!Entered(span, maxDistance)) {
                return false;
            }
            distance = span.enter;
            normal = (ray.GetPoint(distance) - center).Normalized();
            return true;
        }
        case Kind::Box: {
            int axisIndex = 0;
            float sign = 1;
            const Span span = BoxSpan(ray, *this, axisIndex, sign);
            if (!Entered(span, maxDistance)) {
                return false;
            }
            distance = span.enter;
            // The face normal in the box's frame, turned into the world: entry through the low x
            // face gives axis 0 and sign -1.
            normal = rotation * (AxisVector(axisIndex) * sign);
            return true;
        }
        case Kind::Capsule: {
            // The capsule is the union of two balls and a cylinder; being convex, its span is the
            // union of theirs, so it is entered where the earliest of them is.
            const auto [start, end] = Segment(*this);
            const Span parts[3] = {SphereSpan(ray, start, radius), SphereSpan(ray, end, radius),
                                   CylinderSpan(ray, *this)};
            Span span;
            for (const Span& part : parts) {
                if (!part.hit) {
                    continue;
                }
                // The first part that is hit sets the span; starting from the default 0 would pull
                // the entry to the origin. Merging before Entered matters too: a ray starting in
                // one end ball may enter the cylinder ahead, yet it is inside the capsule and must
                // not hit.
                span.enter = span.hit ? Mathf::Min(span.enter, part.enter) : part.enter;
                span.exit = span.hit ? Mathf::Max(span.exit, part.exit) : part.exit;
                span.hit = true;
            }
            if (!Entered(span, maxDistance)) {
                return false;
            }
            distance = span.enter;
            const Vector3 point = ray.GetPoint(distance);
            // One formula serves the whole surface: on a cap the nearest segment point is an end,
            // on the side it is the point level with the hit.
            normal = (point - ClosestOnSegment(point, start, end)).Normalized();
            return true;
        }
    }
    return false;
}

bool ColliderShape::operator==(const ColliderShape& other) const {
    // Exact comparison: any movement at all counts as a change.
    const auto same = [](const Vector3& p, const Vector3& q) {
        return p.x == q.x && p.y == q.y && p.z == q.z;
    };
    // Compares every field, even those the kind does not use. A rotation and its negated
    // quaternion differ here although they turn things alike.
    return kind == other.kind && same(center, other.center) && radius == other.radius &&
           same(axis, other.axis) && halfLength == other.halfLength && rotation.x == other.rotation.x &&
           rotation.y == other.rotation.y && rotation.z == other.rotation.z &&
           rotation.w == other.rotation.w && same(halfExtents, other.halfExtents);
}

// A collider destroyed while still enrolled has to tell its world. The derived shape is already
// gone by now, so Drop must not call WorldShape, which is pure in this class.
Collider::~Collider() {
    if (_world) {
        _world->Drop(*this);
    }
}

bool Collider::Overlaps(const Collider& other) const {
    return ColliderShape::Overlap(WorldShape(), other.WorldShape());
}

bool Collider::Raycast(const Ray& ray, float maxDistance, float& distance) const {
    Vector3 normal;
    return WorldShape().Raycast(ray, maxDistance, distance, normal);
}

bool Collider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    // Measured into locals, so a miss leaves hit untouched.
    float distance = 0;
    Vector3 normal;
    if (!WorldShape().Raycast(ray, maxDistance, distance, normal)) {
        return false;
    }
    // The query is const, but RaycastHit hands out a pointer through which the collider can be
    // changed.
    hit.collider = const_cast<Collider*>(this);
    hit.distance = distance;
    hit.point = ray.GetPoint(distance);
    hit.normal = normal;
    return true;
}

Rigidbody* Collider::AttachedRigidbody() const {
    return GetObject().GetComponentInParent<Rigidbody>();
}

void Collider::InputsChanged() {
    // Null while not enrolled; setting a field then just stores the value.
    if (_world) {
        _world->InputsChanged(*this);
    }
}

void Collider::OnEnable() {
    // _world is not set here: PhysicsWorld, a friend, manages it, and the other methods take a
    // non-null value to mean enrolled.
    GetScene().GetOrAddSystem<PhysicsWorld>().Enrol(*this);
}

void Collider::OnDisable() {
    if (_world) {
        _world->Leave(*this);
    }
}
