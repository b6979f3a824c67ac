#pragma once

#include "platform/physics/Collider.h"

// A cylinder with a half ball on each end, Height long overall (end to end) along Direction
// (0 x, 1 y, 2 z of the object; anything else reads as y). Height is scaled by the lossy scale's
// axis along Direction, Radius by the larger of the other two. A Height below twice the radius
// makes a ball.
class CapsuleCollider : public Collider {
public:
    ColliderInput<float> Radius{this, 0.5f};
    ColliderInput<float> Height{this, 2.0f};
    ColliderInput<int> Direction{this, 1};

    ColliderShape WorldShape() const override;
    bool ReadShapeInputs(ShapeInputs& inputs) const override;
};
