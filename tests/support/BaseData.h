#pragma once

#include <memory>
#include <string>

#include "game/DataConfigAsset.h"
#include "platform/scene/ResourceCatalogue.h"

// What a first run reads before it makes the player record: the base data ("data", no resources
// at a new game) and the configuration asset ("Data").
namespace test_data {

inline void RegisterBaseData(int maxTutorialLevel) {
    ResourceCatalogue::RegisterText("data", R"({"ResourceAvailableAtNewGame": [], "MaxTutorialLevel": )" +
                                                std::to_string(maxTutorialLevel) + "}");
}

// Registers config (the built-in defaults when none is given) and the base data; returns config.
inline std::shared_ptr<DataConfigAsset> RegisterGameData(int maxTutorialLevel,
                                                         std::shared_ptr<DataConfigAsset> config = nullptr) {
    if (!config) {
        config = std::make_shared<DataConfigAsset>();
    }
    ResourceCatalogue::RegisterAsset<DataConfigAsset>("Data", config);
    RegisterBaseData(maxTutorialLevel);
    return config;
}

}  // namespace test_data
