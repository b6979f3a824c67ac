#pragma once

#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"

// Bobs its object between its start height and MoveLocalPosY above it, at MoveSpeed units per
// second of local height.
class BuffMoving : public Component {
public:
    float MoveSpeed = 0;
    float MoveLocalPosY = 0;

protected:
    void Start() override;
    void Update() override;

private:
    Vector3 _startPos;
    bool _moveDown = false;
};
