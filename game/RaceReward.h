#pragma once

struct DataConfigAsset;

// What a race pays the player. Without the fields by place the payout is the classic one:
// (BotsCount + 1) / place x BaseCoinsCount coins, BaseCoinsCount for a fall, and points for the
// height alone.

// Coins of a finish at place (1-based, at least 1), times the multiplier of the finish climb.
int CoinsForPlace(const DataConfigAsset& config, int place, int botsCount, int multiplier);
// Points a finish at place earns on top of those of the height.
int PointsForPlace(const DataConfigAsset& config, int place);
// Coins of a fall from row of a tower of rows: in proportion to the height reached.
int CoinsForFall(const DataConfigAsset& config, int row, int rows);
