#pragma once

#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"

// Holds the object's forward on a fixed world direction, whatever its parent does.
class SetForward : public Component {
public:
    Vector3 Forward = Vector3::Forward();

protected:
    void Update() override;
};
