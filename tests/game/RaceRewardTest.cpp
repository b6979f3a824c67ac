/*
 * Checks coin and point payouts and the difficulty curve by direct calls on data built in each
 * test. One payout test sets just the base coins and expects the classic amounts, the other fills
 * the lists by place and the fall pay and expects those to decide. The curve test compares
 * interpolated pairs of minimum and maximum.
 */
#include <gtest/gtest.h>

#include "game/DataConfigAsset.h"
#include "game/DifficultyCurve.h"
#include "game/RaceReward.h"

namespace {

// Without the fields by place the payout is the classic one.
TEST(RaceRewardTest, WithoutFieldsByPlaceThePayoutStaysTheClassicOne) {
    DataConfigAsset config;
    config.BaseCoinsCount = 10;
    struct Case {
        int Place;
        int Multiplier;
        int Coins;
    };
    // Three bots: places 1 to 4 pay 40, 20, 10 and 10.
    for (const Case& c : {Case{1, 1, 40}, Case{2, 1, 20}, Case{3, 1, 10}, Case{4, 1, 10}, Case{1, 3, 120}}) {
        EXPECT_EQ(CoinsForPlace(config, c.Place, 3, c.Multiplier), c.Coins) << c.Place;
        EXPECT_EQ(PointsForPlace(config, c.Place), 0);
    }
    // With no fall pay configured, a fall earns the base 10 coins at height 5 and at height 78
    // alike.
    EXPECT_EQ(CoinsForFall(config, 5, 80), 10);
    EXPECT_EQ(CoinsForFall(config, 78, 80), 10);
}

TEST(RaceRewardTest, PlacesPayTheirFieldsAndAFallPaysLessThanAnyFinish) {
    DataConfigAsset config;
    config.BaseCoinsCount = 10;
    config.CoinsByPlace = {100, 60, 40, 20, 15};
    config.PointsByPlace = {50, 30, 20, 5};
    config.FallCoinsAtTop = 12;
    struct Case {
        int Place;
        int Coins;
        int Points;
    };
    // Places past the lists take their last entries.
    for (const Case& c :
         {Case{1, 100, 50}, Case{3, 40, 20}, Case{4, 20, 5}, Case{5, 15, 5}, Case{12, 15, 5}}) {
        EXPECT_EQ(CoinsForPlace(config, c.Place, 14, 1), c.Coins) << c.Place;
        EXPECT_EQ(PointsForPlace(config, c.Place), c.Points) << c.Place;
    }
    // The multiplier also applies to an amount from the list: 60 * 4 = 240.
    EXPECT_EQ(CoinsForPlace(config, 2, 14, 4), 240);
    // A fall pays in proportion to the height: low falls little, one near the cap nearly all, and
    // any less than the poorest finish.
    const int low = CoinsForFall(config, 5, 80);
    // Fractions of a coin are dropped: 78 of 80 comes just short of 12 and pays 11.
    const int high = CoinsForFall(config, 78, 80);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 11);
    EXPECT_LT(low, high);
    EXPECT_LT(high, CoinsForPlace(config, 4, 14, 1));
    // The full 12 is reached one step below the cap, heights beyond it add nothing, and a cap of 0
    // pays 0.
    EXPECT_EQ(CoinsForFall(config, 79, 80), 12);
    EXPECT_EQ(CoinsForFall(config, 500, 80), 12);
    EXPECT_EQ(CoinsForFall(config, 3, 0), 0);
}

TEST(DifficultyCurveTest, RangesRunStraightBetweenPointsAndStayFlatPastThem) {
    const std::vector<DifficultyRangePoint> curve = {{2, 1.0f, 2.0f}, {12, 2.0f, 4.0f}, {20, 2.0f, 5.0f}};
    struct Case {
        int Difficulty;
        float Min;
        float Max;
    };
    // Difficulty 7 is halfway from 2 to 12, so 1..2 gives 1.5 and 2..4 gives 3.
    for (const Case& c : {Case{0, 1.0f, 2.0f}, Case{2, 1.0f, 2.0f}, Case{7, 1.5f, 3.0f}, Case{12, 2.0f, 4.0f},
                          Case{16, 2.0f, 4.5f}, Case{40, 2.0f, 5.0f}}) {
        const CommonUtils::MinMaxFloat range = RangeAtDifficulty(curve, c.Difficulty, {0, 0});
        EXPECT_FLOAT_EQ(range.Min, c.Min) << c.Difficulty;
        EXPECT_FLOAT_EQ(range.Max, c.Max) << c.Difficulty;
    }
    // An empty curve has no points to read, so the fallback range comes back unchanged.
    EXPECT_EQ(RangeAtDifficulty({}, 5, {3.0f, 4.0f}), (CommonUtils::MinMaxFloat{3.0f, 4.0f}));
}

}  // namespace
