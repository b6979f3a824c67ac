#pragma once

#include "platform/physics/Collider.h"

// A ball. Its world radius is Radius times the largest axis of the object's lossy scale.
class SphereCollider : public Collider {
public:
    ColliderInput<float> Radius{this, 0.5f};

    ColliderShape WorldShape() const override;
    bool ReadShapeInputs(ShapeInputs& inputs) const override;
    bool MatchesShapeInputs(const ShapeInputs& kept) const override {
        // The fields ReadShapeInputs leaves at their defaults are compared too, as == would.
        return kept.center.x == Center->x && kept.center.y == Center->y && kept.center.z == Center->z &&
               kept.radius == Radius && kept.size.x == 0.0f && kept.size.y == 0.0f && kept.size.z == 0.0f &&
               kept.height == 0.0f && kept.direction == 0;
    }
};
