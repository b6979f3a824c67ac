#pragma once

#include "platform/physics/Collider.h"

// A box turned with the object; its world size is Size scaled per axis by the lossy scale.
class BoxCollider : public Collider {
public:
    Vector3 Size = Vector3::One();

    ColliderShape WorldShape() const override;
    bool ReadShapeInputs(ShapeInputs& inputs) const override;
};
