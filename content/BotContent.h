#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "bots/BotPatternType.h"
#include "content/BotPatternTable.h"

class BotSpawner;
class LevelGenerator;
class Transform;

// Pattern list of a bot whose spawn draw picks no table entry: climb off the start, then make for
// the top of its own column.
const std::vector<BotPatternType>& DefaultBotPatterns();

// Radius of a bot's sensor volume in world units: four cells (and four columns) around the bot.
constexpr float BotSensorRadius = 2.0f;

// Wraps the "Bot" template (registered by the character templates, which must come first) so that
// every bot also carries its sensor volume, path searcher, patterns and controller, and registers
// the pattern table of assetsDir/BotPatterns.json as the text "BotPatterns". False after one error
// line when the base template is missing or the table is bad.
bool RegisterBotContent(const std::string& assetsDir);

// The bot spawner of the game scene under parent, bound to the level's generator, with the
// registered pattern table and an object under which the bots' carried ladders hang.
BotSpawner& BuildBotSpawner(Transform& parent, LevelGenerator& generator);
