/*
 * Die returns at once; a coroutine waits, then destroys the object.
 */
#include "characters/DieTimer.h"

#include "platform/scene/Scene.h"

void DieTimer::Die() {
    StartRoutine(RemoveRoutine());
}

Routine DieTimer::RemoveRoutine() {
    co_await WaitSeconds{delay};
    GetScene().Destroy(GetObject());
}
