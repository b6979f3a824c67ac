#pragma once

#include <vector>

#include "game/DataConfigAsset.h"
#include "utils/CommonUtils.h"

// The range a curve gives at difficulty: straight lines between its points, flat past its ends.
// fallback when the curve is empty.
inline CommonUtils::MinMaxFloat RangeAtDifficulty(const std::vector<DifficultyRangePoint>& curve,
                                                  int difficulty, CommonUtils::MinMaxFloat fallback) {
    if (curve.empty()) {
        return fallback;
    }
    if (difficulty <= curve.front().Difficulty) {
        return {curve.front().Min, curve.front().Max};
    }
    for (std::size_t i = 1; i < curve.size(); ++i) {
        const DifficultyRangePoint& a = curve[i - 1];
        const DifficultyRangePoint& b = curve[i];
        if (difficulty <= b.Difficulty) {
            const float t = static_cast<float>(difficulty - a.Difficulty) /
                            static_cast<float>(b.Difficulty - a.Difficulty);
            return {a.Min + (b.Min - a.Min) * t, a.Max + (b.Max - a.Max) * t};
        }
    }
    return {curve.back().Min, curve.back().Max};
}
