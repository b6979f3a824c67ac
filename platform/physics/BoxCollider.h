#pragma once

#include "platform/physics/Collider.h"

// A box turned with the object; its world size is Size scaled per axis by the lossy scale.
class BoxCollider : public Collider {
public:
    ColliderInput<Vector3> Size{this, Vector3::One()};

    ColliderShape WorldShape() const override;
    bool ReadShapeInputs(ShapeInputs& inputs) const override;
};
