#pragma once

#include "platform/scene/Component.h"

class PhysicsWorld;

// Marks an object (with its children's colliders) as one body and carries its physics flags.
// There is no dynamics: nothing moves an object, applies gravity or pushes colliders apart;
// objects move only by setting their transforms. IsKinematic and UseGravity are kept for the game
// to read. A body counts from its Awake to its destruction, whether or not it is enabled.
class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    bool IsKinematic = false;
    bool UseGravity = true;
    // false: the body's colliders take part in no trigger contacts (they still answer raycasts).
    bool DetectCollisions = true;

protected:
    void Awake() final;
    void OnDestroy() final;

private:
    friend class PhysicsWorld;

    PhysicsWorld* _world = nullptr;
};
