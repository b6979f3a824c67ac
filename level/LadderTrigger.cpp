#include "level/LadderTrigger.h"

#include "level/ILadderCollect.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Scene.h"

void LadderTrigger::OnTriggerEnter(Collider& other) {
    // Several bodies may touch it in one step, and the object lives until the end of the frame:
    // it gives its ladder once.
    if (_taken) {
        return;
    }
    auto* collector = other.GetObject().GetComponent<ILadderCollect>();
    if (collector && collector->TryAddLadder()) {
        _taken = true;
        GetScene().Destroy(GetObject());
    }
}
