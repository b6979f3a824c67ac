/*
 * Helpers that reach each TARVEntity in an object's subtree, inactive objects included through the
 * true argument, to initialise them or to give them a custom id, plus a test for the pointer being
 * over the UI.
 */
#include "entities/TARVEntity.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/EventSystem.h"
#include "utils/CommonUtils.h"

using Assets::Scripts::Entities::Components::TARVEntity;

void CommonUtils::InitEntity(SceneObject& objectToInit) {
    for (TARVEntity* entity : objectToInit.GetComponentsInChildren<TARVEntity>(true)) {
        entity->Init();
    }
}

void CommonUtils::SetIdToChildrens(SceneObject& parentObject, int newId) {
    for (TARVEntity* entity : parentObject.GetComponentsInChildren<TARVEntity>(true)) {
        // A fresh record for each entity, so a later change to one entity's CustomData does not
        // show in its siblings.
        entity->CustomData = std::make_shared<EntityCustomData>(newId);
    }
}

bool CommonUtils::CheckTouchOverUI() {
    return EventSystem::IsPointerOverUI();
}
