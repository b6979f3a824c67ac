#pragma once

#include "messages/ResourceType.h"

// An amount of one currency, as the save file and the configuration asset store it
// (keys "Type" as the enumeration's number, and "Count").
struct PlayerResourceType {
    ResourceType Type = ResourceType::CURRENCY;
    int Count = 0;

    bool operator==(const PlayerResourceType&) const = default;
};
