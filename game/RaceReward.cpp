/*
 * Works out a race's coins and points from the configuration, by place for a finish and by height
 * for a fall.
 */
#include "game/RaceReward.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "game/DataConfigAsset.h"
#include "platform/core/Saturating.h"

namespace {

int ByPlace(const std::vector<int>& list, int place) {
    // Places past the end get the last entry: of three entries, place 5 reads index 2. The list
    // must not be empty, which callers check first.
    const std::size_t index = static_cast<std::size_t>(std::max(place, 1) - 1);
    return list[std::min(index, list.size() - 1)];
}

}  // namespace

int CoinsForPlace(const DataConfigAsset& config, int place, int botsCount, int multiplier) {
    place = std::max(place, 1);
    if (config.CoinsByPlace.empty()) {
        return ((botsCount + 1) / place) * config.BaseCoinsCount * multiplier;
    }
    return SaturatingMul(ByPlace(config.CoinsByPlace, place), multiplier);
}

int PointsForPlace(const DataConfigAsset& config, int place) {
    return config.PointsByPlace.empty() ? 0 : ByPlace(config.PointsByPlace, place);
}

int CoinsForFall(const DataConfigAsset& config, int row, int rows) {
    if (config.FallCoinsAtTop < 0) {
        return config.BaseCoinsCount;
    }
    if (rows <= 0) {
        return 0;
    }
    // Rows 0 .. rows - 1: a fall from the top row pays it all.
    const std::int64_t reached = std::clamp(row + 1, 0, rows);
    // The product is 64-bit and the division rounds down: with 25 coins at the top, row 4 of 10
    // pays 25 * 5 / 10 = 12.
    return static_cast<int>(std::int64_t{config.FallCoinsAtTop} * reached / rows);
}
