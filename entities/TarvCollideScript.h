#pragma once

#include "platform/scene/Component.h"

// Relays the trigger contacts of its object to the bus (CollideWithObject, TriggerExit).
class TarvCollideScript : public Component {
protected:
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};
