#pragma once

#include <string>
#include <vector>

#include "game/PlayerResourceType.h"
#include "utils/CommonUtils.h"

// One reminder notification: its title and its text.
struct NotificationDataType {
    std::string Title;
    std::string Description;

    bool operator==(const NotificationDataType&) const = default;
};

// One point of a range that follows the difficulty: at Difficulty the range is Min..Max. Between
// points the ends run in straight lines; before the first and after the last they stay flat.
struct DifficultyRangePoint {
    int Difficulty = 0;
    float Min = 0;
    float Max = 0;

    bool operator==(const DifficultyRangePoint&) const = default;
};

// The designer-authored configuration of the game, registered in the resource catalogue as "Data"
// and read-only once loaded. Distances are in world units (metres), speeds in world units per
// second, column and cell counts in grid cells. Template fields hold template names of the
// resource catalogue; they and the ranges without an initialiser below must come from the asset.
// The member initialisers are the values a newly created asset starts with.
struct DataConfigAsset {
    std::vector<NotificationDataType> NotificationList;
    std::string BotTemplate;
    std::string PlayerTemplate;
    std::string LadderTemplate;
    std::string LadderParent;
    std::string LadderItemTemplate;
    std::string LadderSpineTemplate;
    std::string StartCameraControllerTemplate;
    CommonUtils::MinMaxFloat StartDistanceFromLadder;
    float LadderWidth = 0.5f;
    float LadderHeight = 0.5f;
    float CharacterHorizontalMoveSpeed = 0.5f;
    float CharacterVerticalMoveSpeed = 2.0f;
    float BotVerticalMoveSpeed = 1.5f;
    int LaddersPerOneMultipler = 2;
    float MultiplerRadius = 2.0f;
    int OffsetLadderItemsHorizontal = 6;
    int OffsetLadderItemsVertical = 3;
    // Draws exclude Max: gaps of 5 or 6 cells, ladder stretches of 5 to 14.
    CommonUtils::MinMax EmptyLadderRange{5, 7};
    CommonUtils::MinMax LadderRange{5, 15};
    CommonUtils::MinMax BuilderHorizontalRange;
    CommonUtils::MinMax BuilderVerticalRange;
    CommonUtils::MinMax WinnerSearchRangeHorizontal;
    CommonUtils::MinMax WinnerSearchRangeVertical;
    CommonUtils::MinMax SlowBotSearchRangeHorizontal;
    CommonUtils::MinMax SlowBotSearchRangeVertical;
    int BaseCylinderWidth = 60;
    int BaseCylinderHeight = 80;
    int CylinderWidthStep = 8;
    int CylinderHeightStep = 5;
    // Clamp of the column count; Max / 4 − 1 is the most bots a level can have.
    CommonUtils::MinMax LadderWidthCap;
    int StartPlayerRating = 0;
    int OneRatingPerPoints = 50;
    std::vector<std::string> BotsNames;
    int BaseCoinsCount = 0;
    int BasePointsCount = 0;
    std::vector<PlayerResourceType> StartResources;
    int BaseLadderCapacity = 9;
    int AdditionalCapacityPerLevel = 2;
    float MultiplerClimbSpeed = 1.0f;
    // Indexed by ceil(ladders / LaddersPerOneMultipler), so it needs
    // ceil(MaxLadderOnBonusLevel / LaddersPerOneMultipler) + 1 entries.
    std::vector<int> MultiplerValues;
    int StartLadderSafeZone = 0;
    int EndLadderSafeZone = 0;
    CommonUtils::MinMax BotStartUpZone;
    std::string MultiplayerVFX;
    int MaxLadderOnBonusLevel = 20;
    // The highest difficulty level: wins stop raising it here, which bounds the tower's size.
    int MaxDifficultyLevel = 20;
    // Each bot draws its climbing speed from this curve's range at the level's difficulty; empty:
    // every bot climbs at BotVerticalMoveSpeed.
    std::vector<DifficultyRangePoint> BotClimbSpeed;
    // Seconds a bot waits after the release before it acts; each bot draws its own.
    CommonUtils::MinMaxFloat BotReaction{0.0f, 0.0f};
    // How many bots start in the columns beside the player's (a draw from the range, rounded down);
    // empty: none, all are spread evenly.
    std::vector<DifficultyRangePoint> BotsNearPlayer;
    // Coins of places 1, 2, ... (later places take the last entry), times the multiplier; empty:
    // (BotsCount + 1) / place x BaseCoinsCount.
    std::vector<int> CoinsByPlace;
    // Points added for places 1, 2, ... on top of the height's (later places take the last entry).
    std::vector<int> PointsByPlace;
    // Coins of a fall just below the cap; lower falls pay in proportion to the height reached.
    // Negative: every fall pays BaseCoinsCount.
    int FallCoinsAtTop = -1;

    bool operator==(const DataConfigAsset&) const = default;
};
