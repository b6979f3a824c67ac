/*
 * Builds the sphere's world shape and reports the local values it is computed from.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/scene/Transform.h"

ColliderShape SphereCollider::WorldShape() const {
    const Transform& transform = GetTransform();
    const Vector3 scale = transform.LossyScale();
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Sphere;
    shape.center = transform.TransformPoint(Center);
    // The largest absolute axis scale wins, so the shape stays a sphere: radius 0.5 at scale (1,
    // -3, 2) gives 1.5.
    shape.radius = Mathf::Abs(Radius) *
                   Mathf::Max(Mathf::Abs(scale.x), Mathf::Max(Mathf::Abs(scale.y), Mathf::Abs(scale.z)));
    return shape;
}

bool SphereCollider::ReadShapeInputs(ShapeInputs& inputs) const {
    inputs = ShapeInputs{};
    inputs.center = Center;
    inputs.radius = Radius;
    return true;
}
