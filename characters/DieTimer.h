#pragma once

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

// Removes a fallen character: delay seconds after Die, its whole scene object is destroyed.
class DieTimer : public Component {
public:
    float delay = 3;

    void Die();

private:
    Routine RemoveRoutine();
};
