#pragma once

#include "platform/physics/Collider.h"

// A ball. Its world radius is Radius times the largest axis of the object's lossy scale.
class SphereCollider : public Collider {
public:
    float Radius = 0.5f;

    ColliderShape WorldShape() const override;
    bool ReadShapeInputs(ShapeInputs& inputs) const override;
    bool MatchesShapeInputs(const ShapeInputs& kept) const override;
};
