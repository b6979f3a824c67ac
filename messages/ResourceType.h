#pragma once

#include <cstdint>

// Currencies of the purse. The numbers are stored in the save file; there is no value 0.
enum class ResourceType : int32_t {
    CURRENCY = 1,
    Coins = 2,
};
