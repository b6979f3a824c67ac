/*
 * Scales the tower body to a grid size, measures the top of what is drawn, and puts the cap and
 * the multiplier column there. The overload without arguments takes the size from the player
 * record and passes it on. The order matters: the body is scaled before its renderers are
 * measured, and cap and column are placed from that measurement.
 */
#include "level/CylinderScaler.h"

#include "bus/LogSystem.h"
#include "game/DataManager.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneObject.h"

void CylinderScaler::UpdateSize() {
    const PlayerSaveDataObject* record = DataManager::PlayerData();
    if (!record) {
        return;
    }
    UpdateSize(record->LadderCount, record->LadderHeightSegments);
}

void CylinderScaler::UpdateSize(int columns, int cells) {
    const DataConfigAsset* config = DataManager::BaseDataSO();
    if (!config) {
        return;
    }
    const float width = _widthCoef * static_cast<float>(columns);
    // With the default coefficient of 0.1, 20 columns give a scale of 2 on x and z.
    GetTransform().SetLocalScale({width, config->LadderHeight * static_cast<float>(cells), width});
    SceneObject* cap = _cap.Get();
    if (cap) {
        cap->GetTransform().SetLocalScale({width * 0.999f, 0.1f, width * 0.999f});
    }

    // The top comes from what is drawn, so the body's mesh decides where the cap sits.
    const std::vector<MeshRenderer*> renderers = GetObject().GetComponentsInChildren<MeshRenderer>(true);
    float top = GetTransform().Position().y;
    if (renderers.empty()) {
        LogSystem::Log("CylinderScaler: the tower body has no mesh renderer; the cap sits at its foot",
                       LogSystem::LogImportance::important, LogSystem::NotificationType::Warning);
    } else {
        // Starts from the first renderer, not from the body's origin, so a mesh lying wholly below
        // the origin still gives its own top.
        top = renderers.front()->WorldBounds().Max().y;
        for (const MeshRenderer* renderer : renderers) {
            top = std::max(top, renderer->WorldBounds().Max().y);
        }
    }
    _capPosition = {0.0f, top, 0.0f};
    if (cap) {
        cap->GetTransform().SetPosition(_capPosition);
    }
    if (SceneObject* column = multipler.Get()) {
        column->GetTransform().SetPosition(_capPosition + Vector3(0.0f, 0.05f, 0.0f));
        // With the default 3.135 per ladder, 2 ladders per step give a y scale of 6.27.
        column->GetTransform().SetLocalScale(
            {config->MultiplerRadius,
             _multiplerHeightPerLadder * static_cast<float>(config->LaddersPerOneMultipler),
             config->MultiplerRadius});
    }
}
