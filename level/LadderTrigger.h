#pragma once

#include "platform/core/Vector2Int.h"
#include "platform/scene/Component.h"

// A pickup on a ladder cell: the first character whose inventory takes its ladder removes it. A
// full inventory leaves it for a later visitor. It gives its ladder once, however many bodies
// touch it in the same step.
class LadderTrigger : public Component {
public:
    // The cell it lies on.
    Vector2Int Position;

    // The ladder was given; the object goes at the end of the frame.
    bool IsTaken() const { return _taken; }

protected:
    void OnTriggerEnter(Collider& other) override;

private:
    bool _taken = false;
};
