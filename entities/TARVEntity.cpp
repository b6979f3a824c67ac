/*
 * Ties a scene object to the message bus for the time between Init and Unsubscribe. A handler
 * passes its payload through Addressed, which yields null for a wrong type or another address, and
 * then acts on the object, its transform or its animator. Messages tied to an animation take a
 * longer path: they wait in animationEvents until a clip event with their id emits them. The
 * _isInited flag guards both ends, so registration and removal stay paired.
 */
#include "entities/TARVEntity.h"

#include "messages/EntityMessages.h"
#include "platform/animation/Animator.h"
#include "platform/scene/Scene.h"

using namespace Assets::Scripts::Interfaces;

namespace Assets::Scripts::Entities::Components {

TARVEntity::~TARVEntity() = default;

void TARVEntity::Awake() {
    if (!ManualStart) {
        Init();
    }
}

void TARVEntity::OnDestroy() {
    Unsubscribe();
}

void TARVEntity::Init() {
    if (_isInited) {
        return;
    }
    // An empty or unknown name keeps the Entity already set. This runs before registration because
    // the address must stay fixed while the entity is on the bus.
    TARV::Entity named{};
    if (!StringEntity.empty() && TARV::TryParse(StringEntity, named) && named != Entity) {
        Entity = named;
    }
    TARV::AddAllInterfaceListeners(*this);
    _animator = GetObject().GetComponent<Animator>();
    // Kept for I_LateUpdate, which tests it to notice that the object has gone.
    _self = GetObject();
    // Set before the hook, so an Init call made from AfterBaseInit returns at once and an
    // Unsubscribe call there does take effect.
    _isInited = true;
    AfterBaseInit();
}

// A repeated call does nothing: I_EntityDestroy unsubscribes first and OnDestroy may call this
// again. Since the flag is cleared, a later Init registers anew.
void TARVEntity::Unsubscribe() {
    if (_isInited) {
        TARV::RemoveAllInterfaceListeners(*this);
    }
    _isInited = false;
}

bool TARVEntity::CheckProperties(const EntityMessage& message) const {
    if (message.Entity != Entity) {
        return false;
    }
    // A message without CustomData counts as -1 and reaches every custom id of this Entity; one
    // with id 7 reaches only entities whose own id is 7. For such a specific id this entity's
    // CustomData must not be null.
    const int id = message.CustomData ? message.CustomData->CustomId : -1;
    return id == -1 || id == CustomData->CustomId;
}

// Derived classes call this first and then add their own rows; without that call the base handlers
// would be missing from their table.
void TARVEntity::GetInterfaceListeners(TARVListenerTable& table) {
    table.Add<IEntitySetActive, IEntityDestroy, IEntityAnimatorState, IEntityAnimatorSetTriger,
              IEntitySetAnimationEvent, IEntitySetPosition, IEntitySetRotation, ILateUpdate>(this);
}

bool TARVEntity::TryGetEntityAddress(TARV::Entity& entity) const {
    entity = Entity;
    return true;
}

bool TARVEntity::OnAnimationClipEvent(std::string_view functionName, int parameter) {
    if (functionName != "EntityOnAnimationEvent") {
        return false;
    }
    EntityOnAnimationEvent(parameter);
    return true;
}

void TARVEntity::EntityOnAnimationEvent(int id) {
    auto found = animationEvents.find(id);
    if (found == animationEvents.end()) {
        return;
    }
    // Taken out before emitting: a handler may queue new messages under the same id, and those
    // wait for the next event instead of being lost or changing the list under the loop.
    std::vector<std::shared_ptr<TARVBaseMessage>> messages = std::move(found->second);
    animationEvents.erase(found);
    for (const std::shared_ptr<TARVBaseMessage>& message : messages) {
        TARV::Emit(message);
    }
}

void TARVEntity::I_EntitySetActive(const TARVPayload& data) {
    if (auto* message = Addressed<EntitySetActive_Message>(data)) {
        GetObject().SetActive(message->Active);
    }
}

// Asks only for the base EntityMessage, since the address is all that destruction needs.
void TARVEntity::I_EntityDestroy(const TARVPayload& data) {
    if (!Addressed<EntityMessage>(data)) {
        return;
    }
    // Every entity of the subtree leaves the bus first, so none of them hears a later emit of
    // this frame; the objects themselves go at the end of the frame.
    for (TARVEntity* entity : GetObject().GetComponentsInChildren<TARVEntity>(true)) {
        entity->Unsubscribe();
    }
    GetScene().Destroy(GetObject());
}

void TARVEntity::I_EntityAnimatorState(const TARVPayload& data) {
    auto* message = Addressed<EntityAnimatorState_Message>(data);
    if (message && _animator) {
        _animator->SetInteger("State", message->State);
    }
}

void TARVEntity::I_EntityAnimatorSetTriger(const TARVPayload& data) {
    auto* message = Addressed<EntityAnimatorSetTriger_Message>(data);
    if (message && _animator) {
        _animator->SetTrigger(message->TrigerName);
    }
}

void TARVEntity::I_EntitySetAnimationEvent(const TARVPayload& data) {
    auto* message = Addressed<EntitySetAnimationEvent_Message>(data);
    if (message && _animator) {
        // Appending keeps several messages for one id in arrival order. Without an animator the
        // message is dropped, not queued.
        animationEvents[message->EventId].push_back(message->Message);
    }
}

void TARVEntity::I_EntitySetPosition(const TARVPayload& data) {
    if (auto* message = Addressed<EntitySetPosition_Message>(data)) {
        if (message->IsLocal) {
            GetTransform().SetLocalPosition(message->Position);
        } else {
            GetTransform().SetPosition(message->Position);
        }
    }
}

void TARVEntity::I_EntitySetRotation(const TARVPayload& data) {
    if (auto* message = Addressed<EntitySetRotation_Message>(data)) {
        GetTransform().SetRotation(Quaternion::Euler(message->Rotation));
    }
}

void TARVEntity::I_LateUpdate(const TARVPayload&) {
    // Registrations must not outlive the object; destruction normally unsubscribes first.
    if (_isInited && !_self) {
        Unsubscribe();
    }
}

}  // namespace Assets::Scripts::Entities::Components
