/*
 * Enrols the body in its scene's PhysicsWorld at Awake, adding that world if absent, and withdraws
 * it when destroyed.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Scene.h"

Rigidbody::~Rigidbody() {
    if (_world) {
        _world->LeaveBody(*this);
    }
}

void Rigidbody::Awake() {
    GetScene().GetOrAddSystem<PhysicsWorld>().EnrolBody(*this);
}

void Rigidbody::OnDestroy() {
    if (_world) {
        _world->LeaveBody(*this);
    }
}
