#pragma once

#include <cstdint>
#include <vector>

// A bot's behaviour patterns; a bot follows an ordered list of them (see BotController).
enum class BotPatternType : std::int32_t {
    agressive = 0,
    passive = 1,
    collector = 2,
    builder = 3,
    slow = 4,
    winerNoLadders = 5,
    winnerLadders = 6,
    MoveUpOnStart = 7,
    NONE = 8,
};

// One entry of the spawner's pattern table: a bot drawn for it gets pattenrs as its list. chance
// is the entry's share of the draw in percent.
struct PatternsChance {
    std::int32_t chance = 0;
    std::vector<BotPatternType> pattenrs;
    // The share at the top difficulty, reached in a straight line from chance at difficulty 0;
    // negative: chance at every difficulty.
    std::int32_t chanceAtTop = -1;
    // Visible mistakes of such a bot, per minute of racing: stops on the ladder for a time drawn
    // from hesitationMin..hesitationMax seconds, and sideways steps off its route.
    float hesitationsPerMinute = 0;
    float hesitationMin = 0.5f;
    float hesitationMax = 1.5f;
    float wrongTurnsPerMinute = 0;
    // Such a bot climbs at this share of the speed it draws.
    float speedScale = 1.0f;

    // The share at difficulty of a game whose top is maxDifficulty.
    std::int32_t ChanceAt(int difficulty, int maxDifficulty) const {
        if (chanceAtTop < 0 || maxDifficulty <= 0) {
            return chance;
        }
        const int d = difficulty < 0 ? 0 : (difficulty > maxDifficulty ? maxDifficulty : difficulty);
        return chance + (chanceAtTop - chance) * d / maxDifficulty;
    }
};

// The pattern's name as the table writes it ("agressive", "MoveUpOnStart"...).
inline const char* BotPatternName(BotPatternType type) {
    static constexpr const char* names[] = {"agressive",     "passive",       "collector",
                                            "builder",       "slow",          "winerNoLadders",
                                            "winnerLadders", "MoveUpOnStart", "NONE"};
    const auto index = static_cast<std::int32_t>(type);
    return index >= 0 && index < 9 ? names[index] : "NONE";
}
