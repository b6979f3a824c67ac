/*
 * Shows the ladders a character carries as a stack of scene objects, each following the one below.
 * Start subscribes to the inventory's count and OnDestroy unsubscribes; UpdateLadders drops the
 * broken part of the stack, adds copies until the count is reached, then switches copies on or
 * off. Surplus copies stay in the list inactive and are used again when the count rises.
 */
#include "level/LaddersOnSpine.h"

#include "bus/LogSystem.h"
#include "characters/CharacterInventory.h"
#include "game/DataManager.h"
#include "level/SpineFollover.h"
#include "platform/scene/Scene.h"

void LaddersOnSpine::Start() {
    if (CharacterInventory* source = inventory.Get()) {
        // Through a Ref: the inventory may outlive this component.
        Ref<LaddersOnSpine> self(this);
        _listenerId = source->OnLadderUpdate.Add([self](int count) {
            if (LaddersOnSpine* stack = self.Get()) {
                stack->UpdateLadders(count);
            }
        });
    }
}

void LaddersOnSpine::OnDestroy() {
    // An id of 0 means Start never subscribed; an inventory that is already gone needs no removal.
    if (CharacterInventory* source = inventory.Get(); source && _listenerId != 0) {
        source->OnLadderUpdate.Remove(_listenerId);
    }
    _listenerId = 0;
}

void LaddersOnSpine::UpdateLadders(int count) {
    // A copy that is gone breaks the chain above it, and those copies remove themselves: keep
    // only the unbroken bottom of the stack.
    for (std::size_t i = 0; i < ladders.size(); ++i) {
        if (!ladders[i]) {
            // With five copies and the third gone, the first two stay; a count of 5 then creates
            // three new ones.
            ladders.resize(i);
            break;
        }
    }
    const DataConfigAsset* config = DataManager::BaseDataSO();
    while (static_cast<int>(ladders.size()) < count) {
        SceneObject* parent = LaddersParent.Get();
        if (!parent || !config) {
            if (!_warned) {
                LogSystem::Log(
                    "LaddersOnSpine: no LaddersParent or configuration; carried ladders are not shown",
                    LogSystem::LogImportance::important, LogSystem::NotificationType::Warning);
                _warned = true;
            }
            // The list cannot grow without a parent and configuration, so the loop would never
            // end. Copies already made still get their active state below.
            break;
        }
        // Taken before the copy is appended, so it is the copy's own index: the first is not
        // shifted, the third moves up by two offsets.
        const int i = static_cast<int>(ladders.size());
        SceneObject* copy = GetScene().Instantiate(config->LadderSpineTemplate, &parent->GetTransform());
        if (!copy) {
            break;
        }
        ladders.emplace_back(copy);
        Transform& transform = copy->GetTransform();
        const Transform& parentTransform = parent->GetTransform();
        transform.SetForward(parentTransform.Forward());
        transform.SetPosition(transform.Position() +
                              parentTransform.Up() * (laddersOffset * static_cast<float>(i)));
        SpineFollover* follower = copy->GetComponent<SpineFollover>();
        if (!follower) {
            follower = &copy->AddComponent<SpineFollover>();
        }
        if (i == 0) {
            follower->previewLadder = characterSpine;
            follower->offset = firstLadderOffset;
            follower->isFirst = true;
        } else {
            follower->previewLadder = ladders[static_cast<std::size_t>(i - 1)];
            follower->offset = {0.0f, laddersOffset, 0.0f};
        }
    }
    for (std::size_t j = 0; j < ladders.size(); ++j) {
        if (SceneObject* copy = ladders[j].Get()) {
            // With four copies and a count of 2, copies 0 and 1 are active and 2 and 3 are hidden.
            copy->SetActive(static_cast<int>(j) < count);
        }
    }
}
