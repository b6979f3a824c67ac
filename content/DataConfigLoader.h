#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "game/DataConfigAsset.h"

// What the game builds is bounded so that any accepted asset boots in well under a second: columns
// (LadderWidthCap.Max; bots are a quarter of them) and cells a column (BaseCylinderHeight +
// CylinderHeightStep x MaxDifficultyLevel). Cells and pick-ups follow from the two.
constexpr int MaxTowerColumns = 256;
constexpr int MaxTowerRows = 2048;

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
// wrong types, numbers no double holds, nesting deeper than any field, and values the game cannot
// run with (sizes and speeds not positive, zero divisors, lists too short for their index, ranges
// with Min above Max, too few bot names, a tower over the column or row limit above, safe
// zones covering the tower, a bot start-up climb above the start safe zone) are refused. Keys and
// values are quoted escaped and cut short, so the message stays one line. sourceName starts it.
// Never throws.
DataConfigLoadResult ParseDataConfig(std::string_view jsonText, std::string_view sourceName = "Data");

// As ParseDataConfig, on the whole content of the file at path (named in the message), read
// through the asset reader (at most 1 MB).
DataConfigLoadResult LoadDataConfigFile(const std::string& path);

// Loads the file and registers the asset in the resource catalogue as "Data". On failure the one
// error line is logged, nothing is registered and false is returned.
bool RegisterDataConfig(const std::string& path);
