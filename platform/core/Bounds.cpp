/*
 * Answers containment, overlap, ray and nearest-point queries on an axis-aligned box, and grows
 * it. The box is stored as center and extents, so the tests work on min and max corners derived on
 * the spot. Growing hands the new corners to SetMinMax, which rebuilds center and extents.
 */
#include "platform/core/Bounds.h"

bool Bounds::Contains(const Vector3& point) const {
    const Vector3 min = Min();
    const Vector3 max = Max();
    return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y && point.z >= min.z &&
           point.z <= max.z;
}

void Bounds::Encapsulate(const Vector3& point) {
    // On x, a box from -1 to 1 that takes in 5 becomes -1 to 5: extents 3, center 2.
    SetMinMax(Vector3::Min(Min(), point), Vector3::Max(Max(), point));
}

void Bounds::Encapsulate(const Bounds& box) {
    SetMinMax(Vector3::Min(Min(), box.Min()), Vector3::Max(Max(), box.Max()));
}

bool Bounds::Intersects(const Bounds& box) const {
    const Vector3 min = Min();
    const Vector3 max = Max();
    const Vector3 otherMin = box.Min();
    const Vector3 otherMax = box.Max();
    return min.x <= otherMax.x && max.x >= otherMin.x && min.y <= otherMax.y && max.y >= otherMin.y &&
           min.z <= otherMax.z && max.z >= otherMin.z;
}

bool Bounds::IntersectRay(const Ray& ray) const {
    float distance = 0.0f;
    return IntersectRay(ray, distance);
}

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
    const float min[3] = {center.x - extents.x, center.y - extents.y, center.z - extents.z};
    const float max[3] = {center.x + extents.x, center.y + extents.y, center.z + extents.z};
    const float origin[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
    const float direction[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
    // Clip [0, inf) against each pair of slabs; starting at 0 makes an inside origin hit at 0.
    float enter = 0.0f;
    float exit = Mathf::Infinity;
    for (int i = 0; i < 3; ++i) {
        if (Mathf::Abs(direction[i]) < 1e-8f) {
            // Parallel to this pair: dividing would give 0/0 on a face, so test the origin instead.
            if (origin[i] < min[i] || origin[i] > max[i]) {
                distance = 0.0f;
                return false;
            }
            continue;
        }
        // Crossings are measured in multiples of ray.direction: for a slab from -1 to 1 and origin
        // -5, direction 1 gives 4 and 6, direction 2 gives 2 and 3.
        float near = (min[i] - origin[i]) / direction[i];
        float far = (max[i] - origin[i]) / direction[i];
        // A negative direction reaches the max plane first.
        if (near > far) {
            const float swap = near;
            near = far;
            far = swap;
        }
        enter = Mathf::Max(enter, near);
        exit = Mathf::Min(exit, far);
        // The ray leaves one slab before it enters another. A box wholly behind the origin ends
        // here too, since its exit is below the starting 0; equality still counts as a hit.
        if (enter > exit) {
            distance = 0.0f;
            return false;
        }
    }
    distance = enter;
    return true;
}

Vector3 Bounds::ClosestPoint(const Vector3& point) const {
    const Vector3 min = Min();
    const Vector3 max = Max();
    return {Mathf::Clamp(point.x, min.x, max.x), Mathf::Clamp(point.y, min.y, max.y),
            Mathf::Clamp(point.z, min.z, max.z)};
}

float Bounds::SqrDistance(const Vector3& point) const {
    return (ClosestPoint(point) - point).SqrMagnitude();
}
