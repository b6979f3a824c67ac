/*
 * Builds the world capsule from its local fields and the transform, and hands out those same
 * fields so that a caller can tell when the shape needs rebuilding.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/scene/Transform.h"

ColliderShape CapsuleCollider::WorldShape() const {
    const Transform& transform = GetTransform();
    const Vector3 scale = transform.LossyScale();
    const float sx = Mathf::Abs(scale.x);
    const float sy = Mathf::Abs(scale.y);
    const float sz = Mathf::Abs(scale.z);
    Vector3 localAxis = Vector3::Up();
    float lengthScale = sy;
    float radiusScale = Mathf::Max(sx, sz);
    if (Direction == 0) {
        localAxis = Vector3::Right();
        lengthScale = sx;
        radiusScale = Mathf::Max(sy, sz);
    } else if (Direction == 2) {
        localAxis = Vector3::Forward();
        lengthScale = sz;
        radiusScale = Mathf::Max(sx, sy);
    }
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Capsule;
    shape.center = transform.TransformPoint(Center);
    shape.axis = (transform.Rotation() * localAxis).Normalized();
    shape.radius = Mathf::Abs(Radius) * radiusScale;
    // The ball's radius comes off each half of the height. With Height 2, Radius 0.5 and scale (1,
    // 3, 2) along y, the radius is 1 and this is 3 - 1 = 2.
    shape.halfLength = Mathf::Max(0.0f, Mathf::Abs(Height) * lengthScale * 0.5f - shape.radius);
    return shape;
}

bool CapsuleCollider::ReadShapeInputs(ShapeInputs& inputs) const {
    inputs = ShapeInputs{};
    inputs.center = Center;
    inputs.radius = Radius;
    inputs.height = Height;
    inputs.direction = Direction;
    return true;
}
