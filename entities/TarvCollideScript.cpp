/*
 * Turns trigger enter and exit callbacks into bus messages carrying a pointer to the other
 * collider; it does no filtering, so listeners must choose.
 */
#include "entities/TarvCollideScript.h"

#include "messages/GameDataMessages.h"

using namespace Assets::Scripts::Interfaces;

void TarvCollideScript::OnTriggerEnter(Collider& other) {
    TARV::Emit(TARV::Events::CollideWithObject, std::make_shared<CollideWithObject_Message>(&other));
}

void TarvCollideScript::OnTriggerExit(Collider& other) {
    TARV::Emit(TARV::Events::TriggerExit, std::make_shared<TriggerExit_Message>(&other));
}
