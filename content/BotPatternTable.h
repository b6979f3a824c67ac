#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "bots/BotPatternType.h"

// Outcome of reading a pattern table. On failure Error is one escaped line naming the entry and
// field.
struct BotPatternTableResult {
    bool Ok = false;
    std::vector<PatternsChance> Patterns;
    std::string Error;
};

// Reads {"patterns": [{"chance": 30, "pattenrs": ["MoveUpOnStart", "winerNoLadders"]}, ...]}.
// Pattern types are their names or their numbers. Chances must be 0 to 100 and add up to at
// most 100 (the rest of the draw keeps the template's list); an entry needs at least one pattern.
// Optional per entry: "chanceAtTop" (the share at the top difficulty, 0 to 100, the shares there
// also adding up to at most 100), "hesitationsPerMinute" and "wrongTurnsPerMinute" (0 to 120),
// "hesitationSeconds" ({"Min", "Max"}, 0 to 10) and "speedScale" (0.1 to 3); other keys are refused.
// Text over 1 MB or nested more than 8 levels is refused; never throws.
BotPatternTableResult ParseBotPatternTable(std::string_view jsonText, std::string_view sourceName);
