#pragma once

#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class SceneObject;

// One carried-ladder copy trailing what it follows: the spine point for the lowest copy, the copy
// below for the others. Once that is gone the copy destroys itself, so a stack unwinds from the
// bottom one copy per frame.
class SpineFollover : public Component {
public:
    Ref<SceneObject> previewLadder;
    Vector3 offset;
    bool isFirst = false;
    // The lowest copy closes this part of the way in each 1/ReferenceFrameRate s; the others move
    // horizontally at this rate per second.
    float moveTime = 0.1f;
    static constexpr float ReferenceFrameRate = 30.0f;

protected:
    void Update() override;
};
