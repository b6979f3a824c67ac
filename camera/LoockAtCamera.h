#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class SceneObject;

// Turns the object every frame to face horizontally away from the main camera (name labels).
class LoockAtCamera : public Component {
protected:
    void Start() override;
    void Update() override;

private:
    Ref<SceneObject> _mCamera;
};
