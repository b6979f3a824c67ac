#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "game/DataConfigAsset.h"

// Outcome of reading the configuration asset. On success Asset is set and Error is empty; on
// failure Asset is null and Error is one line that names the source, the field and its value.
struct DataConfigLoadResult {
    bool Ok = false;
    std::shared_ptr<DataConfigAsset> Asset;
    std::string Error;
};

// Reads the JSON form of the configuration asset: one object whose keys are the field names;
// ranges are {"Min": .., "Max": ..}; lists are arrays; NotificationList items are
// {"Title", "Description"}; StartResources items are {"Type": int, "Count": int}. Fields left out
// keep their defaults; templates and ranges without a default must be present. Unknown keys,
// wrong types and values that would break the game later (zero divisors, lists too short for
// their index, empty draw ranges, too few bot names) are refused. sourceName starts the message.
DataConfigLoadResult ParseDataConfig(std::string_view jsonText, std::string_view sourceName = "Data");

// As ParseDataConfig, on the whole content of the file at path (named in the message).
DataConfigLoadResult LoadDataConfigFile(const std::string& path);

// Loads the file and registers the asset in the resource catalogue as "Data". On failure the one
// error line is logged, nothing is registered and false is returned.
bool RegisterDataConfig(const std::string& path);
