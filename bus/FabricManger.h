#pragma once

#include <string_view>

#include "bus/Interfaces.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace Assets::Scripts::Manager {

// Creates managers and screens from catalogue templates on request from the bus. Every request
// makes a new copy; nothing is remembered. A missing template is a content error: it is logged
// and nothing is created.
class FabricManger : public Component,
                     public TARVListener,
                     public Assets::Scripts::Interfaces::ICreateTutorialManager,
                     public Assets::Scripts::Interfaces::ICreateAnalyticsManager,
                     public Assets::Scripts::Interfaces::ICreateTimerManager,
                     public Assets::Scripts::Interfaces::ICreateInputManager,
                     public Assets::Scripts::Interfaces::IUIMainScreen,
                     public Assets::Scripts::Interfaces::IUISimpleLoadingScreen,
                     public Assets::Scripts::Interfaces::IUITitleScreen,
                     public Assets::Scripts::Interfaces::IUIHUDScreen,
                     public Assets::Scripts::Interfaces::IUIEndScreen,
                     public Assets::Scripts::Interfaces::IUIFailScreen {
public:
    // Parents of what the factory creates; set by the scene content.
    Ref<SceneObject> Managers;
    Ref<SceneObject> Entitys;
    Ref<SceneObject> Actors;
    Ref<SceneObject> UserInterface;

    // Instantiates the screen under UserInterface and initialises every entity of the copy,
    // inactive ones included. nullptr when the template is missing.
    SceneObject* CreateUserInterface(std::string_view name);

    // Typed variants: the created object's component T (nullptr when the template is missing or
    // has no T). Managers and actors are not initialised as entities; entities and screens are.
    template <class T>
    T* CreateManager(std::string_view name) {
        return ComponentOf<T>(Create(name, Managers, false));
    }
    template <class T>
    T* CreateActor(std::string_view name) {
        return ComponentOf<T>(Create(name, Actors, false));
    }
    template <class T>
    T* CreateEntity(std::string_view name) {
        return ComponentOf<T>(Create(name, Entitys, true));
    }
    template <class T>
    T* CreateUserInterface(std::string_view name) {
        return ComponentOf<T>(Create(name, UserInterface, true));
    }

    void I_CreateTutorialManager(const TARVPayload& data) override;
    void I_CreateAnalyticsManager(const TARVPayload& data) override;
    void I_CreateTimerManager(const TARVPayload& data) override;
    void I_CreateInputManager(const TARVPayload& data) override;
    void I_UIMainScreen(const TARVPayload& data) override;
    void I_UISimpleLoadingScreen(const TARVPayload& data) override;
    void I_UITitleScreen(const TARVPayload& data) override;
    void I_UIHUDScreen(const TARVPayload& data) override;
    void I_UIEndScreen(const TARVPayload& data) override;
    void I_UIFailScreen(const TARVPayload& data) override;

    void GetInterfaceListeners(TARVListenerTable& table) override;

protected:
    void Awake() override { TARV::AddAllInterfaceListeners(*this); }
    void OnDestroy() override { TARV::RemoveAllInterfaceListeners(*this); }

private:
    SceneObject* Create(std::string_view name, const Ref<SceneObject>& parent, bool initEntities);
    template <class T>
    static T* ComponentOf(SceneObject* created) {
        return created ? created->GetComponent<T>() : nullptr;
    }
};

}  // namespace Assets::Scripts::Manager
