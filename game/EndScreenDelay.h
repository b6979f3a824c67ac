#pragma once

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

// Opens the end screen openDelay seconds after its object is shown (the race end shows it through
// the entity EndScreenDelay). Starts hidden; showing it again restarts the delay.
class EndScreenDelay : public Component {
public:
    float openDelay = 3;
    bool isFirstOpen = true;

protected:
    void OnEnable() override;
    void Start() override;

private:
    Routine DelayRoutine();
};
