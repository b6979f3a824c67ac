/*
 * Turns the box's local fields and its transform into a world-space shape, and names the fields
 * that shape depends on.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/scene/Transform.h"

ColliderShape BoxCollider::WorldShape() const {
    const Transform& transform = GetTransform();
    const Vector3 size = Vector3::Scale(Size, transform.LossyScale());
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Box;
    shape.center = transform.TransformPoint(Center);
    shape.rotation = transform.Rotation();
    // Abs keeps the half extents from going negative under a mirrored scale: a size of -2 gives 1.
    shape.halfExtents = Vector3(Mathf::Abs(size.x), Mathf::Abs(size.y), Mathf::Abs(size.z)) * 0.5f;
    return shape;
}

bool BoxCollider::ReadShapeInputs(ShapeInputs& inputs) const {
    inputs = ShapeInputs{};
    inputs.center = Center;
    inputs.size = Size;
    return true;
}
