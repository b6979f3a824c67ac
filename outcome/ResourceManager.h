#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "game/PlayerResourceType.h"
#include "messages/ResourceType.h"
#include "utils/CommonUtils.h"

namespace Assets::Scripts::Manager {

// The purse: committed amounts by currency (saved with the player record) and the pending amounts
// of a running transaction (committed or thrown away at a restart). Every change emits an
// UpdateResource_Message on Events.UpdateResource. transaction = false addresses the committed
// layer, true the pending one. An absent currency reads as 0. Before the first Init the reads give
// 0 and false and the changes are refused with an error line. Process-wide, main thread only;
// listeners of the messages may call back into the purse.
class ResourceManager {
public:
    using ResourceType = ::ResourceType;

    // Rebuilds both layers: the saved Resources of the player record first, then the configured
    // StartResources for currencies not saved. Of two saved entries of one currency the first wins.
    static void Init();
    // The committed amounts, one entry per currency in first-insertion order; runs Init when the
    // purse does not exist yet. Pending amounts are never included.
    static std::vector<PlayerResourceType> GetResourceForSave();

    static int GetResourceCountByType(ResourceType type, bool transaction);
    static bool HasResourceByType(ResourceType type, int count, bool transaction);
    // Adds count (of any sign) and emits the new amount with IsAdd true.
    static void AddResourceByType(const PlayerResourceType& resource, bool transaction);
    static void AddResourceByType(ResourceType type, int count, bool transaction);
    // True when the layer held at least count. Otherwise nothing changes, unless clamp: then the
    // amount drops to 0 and the result is still false. Amounts never go below 0 here.
    static bool SpendResourceByType(const PlayerResourceType& resource, bool clamp, bool transaction);
    static bool SpendResourceByType(ResourceType type, int count, bool clamp, bool transaction);
    // Moves every pending amount into the committed layer and empties the pending one.
    static void CompleteTransaction();
    // Empties the pending layer; the committed one is untouched.
    static void DiscardTransaction();
    // A uniform amount in [Min, Max) of the global generator (Min when Max <= Min).
    static PlayerResourceType GetRandomCountResource(ResourceType type, CommonUtils::MinMax randomCount);

    // Forgets both layers, as before the first Init (tests).
    static void Reset();

private:
    // A dictionary in first-insertion order, so "the dictionary's order" is the order in which
    // currencies first appeared. There are two currencies, so a linear search is the fastest map.
    using Purse = std::vector<std::pair<ResourceType, int>>;

    static Purse* Layer(bool transaction, const char* operation);
    static int* Find(Purse& purse, ResourceType type);

    static inline std::optional<Purse> _resources;
    static inline std::optional<Purse> _resourcesTransaction;
};

}  // namespace Assets::Scripts::Manager
