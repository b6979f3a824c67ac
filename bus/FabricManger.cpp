/*
 * Answers bus requests by instantiating a fixed template for each event, with the payload ignored.
 * All handlers lead to Create, which places the copy under the given parent and, for screens but
 * not managers, initialises its entities. A new request needs both its handler and an entry in
 * GetInterfaceListeners, since the bus learns of handlers through that table.
 */
#include "bus/FabricManger.h"

#include "platform/scene/Scene.h"
#include "utils/CommonUtils.h"

namespace Assets::Scripts::Manager {

void FabricManger::GetInterfaceListeners(TARVListenerTable& table) {
    table.Add<ICreateTutorialManager, ICreateAnalyticsManager, ICreateTimerManager, ICreateInputManager,
              IUIMainScreen, IUISimpleLoadingScreen, IUITitleScreen, IUIHUDScreen, IUIEndScreen,
              IUIFailScreen>(this);
}

SceneObject* FabricManger::Create(std::string_view name, const Ref<SceneObject>& parent, bool initEntities) {
    // An unset parent is passed on as null rather than treated as an error.
    Transform* under = parent ? &parent->GetTransform() : nullptr;
    SceneObject* created = GetScene().Instantiate(name, under);
    // Initialisation finishes before the pointer is returned, so a caller receives a screen that
    // is already set up.
    if (created && initEntities) {
        CommonUtils::InitEntity(*created);
    }
    return created;
}

// Calls without a template argument land here, because T of the typed overload cannot be deduced
// from the name.
SceneObject* FabricManger::CreateUserInterface(std::string_view name) {
    return Create(name, UserInterface, true);
}

void FabricManger::I_CreateTutorialManager(const TARVPayload&) {
    Create("TutorialManager", Managers, false);
}
void FabricManger::I_CreateAnalyticsManager(const TARVPayload&) {
    Create("AnalyticsManager", Managers, false);
}
void FabricManger::I_CreateTimerManager(const TARVPayload&) {
    Create("TimerManager", Managers, false);
}
void FabricManger::I_CreateInputManager(const TARVPayload&) {
    Create("InputManager", Managers, false);
}
void FabricManger::I_UIMainScreen(const TARVPayload&) {
    CreateUserInterface("MainScreen");
}
// The template name is independent of the event name, here and for the HUD, so renaming a template
// means changing the string.
void FabricManger::I_UISimpleLoadingScreen(const TARVPayload&) {
    CreateUserInterface("PreLoadScreen");
}
void FabricManger::I_UITitleScreen(const TARVPayload&) {
    CreateUserInterface("TitleScreen");
}
void FabricManger::I_UIHUDScreen(const TARVPayload&) {
    CreateUserInterface("GameHud");
}
void FabricManger::I_UIEndScreen(const TARVPayload&) {
    CreateUserInterface("EndScreen");
}
void FabricManger::I_UIFailScreen(const TARVPayload&) {
    CreateUserInterface("FailScreen");
}

}  // namespace Assets::Scripts::Manager
