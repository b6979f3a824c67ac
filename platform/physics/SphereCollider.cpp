#include "platform/physics/SphereCollider.h"

#include "platform/scene/Transform.h"

ColliderShape SphereCollider::WorldShape() const {
    const Transform& transform = GetTransform();
    const Vector3 scale = transform.LossyScale();
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Sphere;
    shape.center = transform.TransformPoint(Center);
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

bool SphereCollider::MatchesShapeInputs(const ShapeInputs& kept) const {
    // The fields ReadShapeInputs leaves at their defaults are compared too, as == would.
    return kept.center.x == Center.x && kept.center.y == Center.y && kept.center.z == Center.z &&
           kept.radius == Radius && kept.size.x == 0.0f && kept.size.y == 0.0f && kept.size.z == 0.0f &&
           kept.height == 0.0f && kept.direction == 0;
}
