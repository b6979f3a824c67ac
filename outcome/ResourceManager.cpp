/*
 * Keeps the amount of each resource in a main purse and a transaction purse, and announces changes
 * as UpdateResource events that carry the resulting amount, not the difference. Pending gains
 * gather in the transaction purse until CompleteTransaction adds them to the main one or
 * DiscardTransaction drops them. Init creates both purses and must come before adding or spending;
 * Reset removes them.
 */
#include "outcome/ResourceManager.h"

#include <algorithm>
#include <memory>
#include <string>

#include "bus/LogSystem.h"
#include "bus/TARV.h"
#include "game/DataManager.h"
#include "messages/GameDataMessages.h"
#include "platform/core/Random.h"
#include "platform/core/Saturating.h"

namespace Assets::Scripts::Manager {

namespace {

void Emit(ResourceType type, int count, bool transaction, bool isAdd) {
    TARV::Emit(TARV::Events::UpdateResource,
               std::make_shared<Interfaces::UpdateResource_Message>(type, count, transaction, isAdd));
}

}  // namespace

// Gives the writing methods their purse, or logs an error and gives null when there is none. The
// two count queries read the optionals directly and take a missing purse for an empty one, without
// logging.
ResourceManager::Purse* ResourceManager::Layer(bool transaction, const char* operation) {
    std::optional<Purse>& layer = transaction ? _resourcesTransaction : _resources;
    if (!layer) {
        LogSystem::Log(
            std::string("ResourceManager.") + operation + " before Init: the purse does not exist yet",
            LogSystem::LogImportance::veryImportant, LogSystem::NotificationType::Error);
        return nullptr;
    }
    return &*layer;
}

int* ResourceManager::Find(Purse& purse, ResourceType type) {
    const auto it =
        std::find_if(purse.begin(), purse.end(), [type](const auto& entry) { return entry.first == type; });
    return it == purse.end() ? nullptr : &it->second;
}

// Calling it again drops both purses, pending amounts included, and reloads.
void ResourceManager::Init() {
    _resources.emplace();
    _resourcesTransaction.emplace();

    const PlayerSaveDataObject* record = DataManager::PlayerData();
    if (record) {
        for (const PlayerResourceType& saved : record->Resources) {
            if (Find(*_resources, saved.Type)) {
                continue;
            }
            _resources->emplace_back(saved.Type, saved.Count);
            Emit(saved.Type, saved.Count, false, false);
        }
    }

    const DataConfigAsset* config = DataManager::BaseDataSO();
    if (config) {
        for (const PlayerResourceType& start : config->StartResources) {
            // A start amount goes only to a type the save did not list. A saved count of 0 still
            // counts as listed, so spent resources are not handed out again.
            if (Find(*_resources, start.Type)) {
                continue;
            }
            AddResourceByType(start, false);
            Emit(start.Type, start.Count, false, false);
        }
    }
}

std::vector<PlayerResourceType> ResourceManager::GetResourceForSave() {
    // Saving before Init loads the purse first, so the stored amounts are returned. Pending
    // amounts are left out.
    if (!_resources) {
        Init();
    }
    std::vector<PlayerResourceType> list;
    list.reserve(_resources->size());
    for (const auto& [type, count] : *_resources) {
        list.push_back({type, count});
    }
    return list;
}

int ResourceManager::GetResourceCountByType(ResourceType type, bool transaction) {
    std::optional<Purse>& layer = transaction ? _resourcesTransaction : _resources;
    const int* amount = layer ? Find(*layer, type) : nullptr;
    return amount ? *amount : 0;
}

bool ResourceManager::HasResourceByType(ResourceType type, int count, bool transaction) {
    std::optional<Purse>& layer = transaction ? _resourcesTransaction : _resources;
    const int* amount = layer ? Find(*layer, type) : nullptr;
    // A type with no entry gives false even for a count of 0.
    return amount && *amount >= count;
}

void ResourceManager::AddResourceByType(const PlayerResourceType& resource, bool transaction) {
    AddResourceByType(resource.Type, resource.Count, transaction);
}

void ResourceManager::AddResourceByType(ResourceType type, int count, bool transaction) {
    Purse* purse = Layer(transaction, "AddResourceByType");
    if (!purse) {
        return;
    }
    int* amount = Find(*purse, type);
    if (!amount) {
        amount = &purse->emplace_back(type, 0).second;
    }
    *amount = SaturatingAdd(*amount, count);
    Emit(type, *amount, transaction, true);
}

bool ResourceManager::SpendResourceByType(const PlayerResourceType& resource, bool clamp, bool transaction) {
    return SpendResourceByType(resource.Type, resource.Count, clamp, transaction);
}

// The result tells whether the full count was there, even when clamping. With 30 held and 50
// asked, the call without clamp leaves the 30 and returns false; with clamp it leaves 0 and still
// returns false.
bool ResourceManager::SpendResourceByType(ResourceType type, int count, bool clamp, bool transaction) {
    Purse* purse = Layer(transaction, "SpendResourceByType");
    if (!purse) {
        return false;
    }
    const bool ok = HasResourceByType(type, count, transaction);
    int* amount = Find(*purse, type);
    if (!amount) {
        amount = &purse->emplace_back(type, 0).second;
    }
    if (!ok && !clamp) {
        return false;
    }
    *amount = std::max(*amount - count, 0);
    Emit(type, *amount, transaction, !transaction);
    return ok;
}

void ResourceManager::CompleteTransaction() {
    Purse* pending = Layer(true, "CompleteTransaction");
    if (!pending) {
        return;
    }
    // A copy: listeners run inside the loop and may change the purse.
    const Purse entries = *pending;
    for (const auto& [type, amount] : entries) {
        AddResourceByType(type, amount, false);
        // Reports the pending amount as 0, after the main purse has announced its new total.
        Emit(type, 0, true, false);
    }
    // A listener may have called Reset during the loop, so the optional is tested again and
    // pending is no longer used.
    if (_resourcesTransaction) {
        _resourcesTransaction->clear();
    }
}

void ResourceManager::DiscardTransaction() {
    Purse* pending = Layer(true, "DiscardTransaction");
    if (!pending) {
        return;
    }
    const Purse entries = *pending;
    // Nothing reaches the main purse here; the events only report each pending amount as 0.
    for (const auto& entry : entries) {
        Emit(entry.first, 0, true, false);
    }
    if (_resourcesTransaction) {
        _resourcesTransaction->clear();
    }
}

PlayerResourceType ResourceManager::GetRandomCountResource(ResourceType type,
                                                           CommonUtils::MinMax randomCount) {
    return {type, Random::Range(randomCount.Min, randomCount.Max)};
}

// Until the next Init, adding and spending fail with a logged error and counts read as 0.
void ResourceManager::Reset() {
    _resources.reset();
    _resourcesTransaction.reset();
}

}  // namespace Assets::Scripts::Manager
