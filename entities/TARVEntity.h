#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bus/Interfaces.h"
#include "bus/TARVMessageBase.h"
#include "platform/animation/AnimationEventReceiver.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class Animator;
class SceneObject;

namespace Assets::Scripts::Entities::Components {

// An addressable piece of the scene or UI: it answers the bus messages sent to its identifier and
// custom id. Registration happens in Init (at creation when ManualStart is false; otherwise the
// screen factory or a grid calls it) and is undone by Unsubscribe, EntityDestroy or destruction.
// Entity must not change between Init and Unsubscribe.
class TARVEntity : public Component,
                   public TARVListener,
                   public AnimationEventReceiver,
                   public Assets::Scripts::Interfaces::IEntitySetActive,
                   public Assets::Scripts::Interfaces::IEntityDestroy,
                   public Assets::Scripts::Interfaces::IEntityAnimatorState,
                   public Assets::Scripts::Interfaces::IEntityAnimatorSetTriger,
                   public Assets::Scripts::Interfaces::IEntitySetAnimationEvent,
                   public Assets::Scripts::Interfaces::IEntitySetPosition,
                   public Assets::Scripts::Interfaces::IEntitySetRotation,
                   public Assets::Scripts::Interfaces::ILateUpdate {
public:
    TARVEntity() = default;
    ~TARVEntity() override;

    TARV::Entity Entity = TARV::Entity::UISimpleLoadingScreen;
    // When it names a TARV::Entity value, that value replaces Entity at Init.
    std::string StringEntity;
    std::shared_ptr<EntityCustomData> CustomData = std::make_shared<EntityCustomData>();
    bool ManualStart = true;

    // Initialises once: resolves StringEntity, registers on the bus, finds the animator, then runs
    // AfterBaseInit. Does nothing while already initialised.
    void Init();
    // Looks up the widgets of a derived entity; called as the last step of Init.
    virtual void AfterBaseInit() {}
    // The address filter: same Entity, and a custom id of -1 or equal to this entity's own.
    bool CheckProperties(const EntityMessage& message) const;
    // Called by a clip event of the object's animation: emits the messages queued under id, in
    // queue order, to the global listeners, and forgets them.
    void EntityOnAnimationEvent(int id);
    // Removes every bus registration and returns the entity to the uninitialised state.
    void Unsubscribe();
    bool IsInited() const { return _isInited; }
    // Messages waiting for an animation event, by event id.
    const std::map<int, std::vector<std::shared_ptr<TARVBaseMessage>>>& AnimationEvents() const {
        return animationEvents;
    }

    void I_EntitySetActive(const TARVPayload& data) override;
    void I_EntityDestroy(const TARVPayload& data) override;
    void I_EntityAnimatorState(const TARVPayload& data) override;
    void I_EntityAnimatorSetTriger(const TARVPayload& data) override;
    void I_EntitySetAnimationEvent(const TARVPayload& data) override;
    void I_EntitySetPosition(const TARVPayload& data) override;
    void I_EntitySetRotation(const TARVPayload& data) override;
    void I_LateUpdate(const TARVPayload& data) override;

    void GetInterfaceListeners(TARVListenerTable& table) override;
    bool TryGetEntityAddress(TARV::Entity& entity) const override;
    bool OnAnimationClipEvent(std::string_view functionName, int parameter) override;

protected:
    void Awake() override;
    void OnDestroy() override;

    // Typed payload that passes the address filter, or nullptr.
    template <class T>
    T* Addressed(const TARVPayload& data) const {
        T* message = PayloadAs<T>(data);
        return message && CheckProperties(*message) ? message : nullptr;
    }

    Ref<Animator> _animator;

private:
    std::map<int, std::vector<std::shared_ptr<TARVBaseMessage>>> animationEvents;
    Ref<SceneObject> _self;
    bool _isInited = false;
};

}  // namespace Assets::Scripts::Entities::Components
