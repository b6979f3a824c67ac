/*
 * Turns JSON text into checked pattern entries or one error line. The text passes a size limit,
 * then a depth limit during parsing, then a check of the outer shape, and after that entry by
 * entry. The first problem ends the reading and drops the entries collected so far, so a caller
 * gets a whole table or none. The sums of the chances are tested last, when every entry has been
 * counted.
 */
#include "content/BotPatternTable.h"

#include <nlohmann/json.hpp>

#include <array>
#include <exception>
#include <utility>

#include "content/JsonShown.h"
#include "platform/storage/Text.h"

namespace {

using PatternJson = nlohmann::json;

// A name's position is the number cast to BotPatternType, so the order must follow that enum;
// "slow" at index 4 becomes type 4.
constexpr std::array<const char*, 9> kPatternNames = {"agressive",     "passive",       "collector",
                                                      "builder",       "slow",          "winerNoLadders",
                                                      "winnerLadders", "MoveUpOnStart", "NONE"};

// Names must match exactly, including case. On false, out is left unset, so the caller must not
// use it.
bool ReadPattern(const PatternJson& value, BotPatternType& out) {
    if (value.is_string()) {
        for (std::size_t i = 0; i < kPatternNames.size(); ++i) {
            if (value.get<std::string>() == kPatternNames[i]) {
                out = static_cast<BotPatternType>(i);
                return true;
            }
        }
        return false;
    }
    // Whole numbers 0 to 8 are accepted; 9, -1 and 2.0 are refused, the last because JSON reads it
    // as a floating-point value.
    if (value.is_number_integer()) {
        const auto number = value.get<long long>();
        if (number >= 0 && number < static_cast<long long>(kPatternNames.size())) {
            out = static_cast<BotPatternType>(number);
            return true;
        }
    }
    return false;
}

}  // namespace

namespace {

// The table is a list of entries of a number and a list of names: three levels, a few hundred bytes.
constexpr int MaxTableDepth = 8;
constexpr std::size_t MaxTableBytes = 1u << 20;

// Thrown from the parser's callback, so that excessive depth can be told apart from a syntax error
// and gets its own message.
struct TooDeep {};

BotPatternTableResult ParseTable(std::string_view jsonText, std::string_view sourceName) {
    BotPatternTableResult result;
    const std::string source = EscapedForLog(sourceName);
    auto fail = [&](const std::string& what) {
        result.Error = source + ": " + what;
        result.Patterns.clear();
        return result;
    };
    // Tested before parsing, so an oversized text never costs the memory of a parsed tree.
    if (jsonText.size() > MaxTableBytes) {
        return fail("the table is larger than " + std::to_string(MaxTableBytes) + " bytes");
    }
    PatternJson root;
    try {
        // Refused while it is read: copying or printing a deeper value recurses once a level.
        root = PatternJson::parse(
            jsonText,
            [](int depth, PatternJson::parse_event_t, PatternJson&) {
                if (depth > MaxTableDepth) {
                    throw TooDeep{};
                }
                return true;
            },
            false);
    } catch (const TooDeep&) {
        return fail("values are nested more than " + std::to_string(MaxTableDepth) + " levels deep");
    }
    // The final false passed to parse turns its syntax exceptions off; broken JSON arrives here as
    // a discarded value instead.
    if (root.is_discarded()) {
        return fail("not valid JSON");
    }
    // The order of the tests matters: indexing a value that is not an object throws, and indexing
    // a missing key on this non-const root would insert a null.
    if (!root.is_object() || !root.contains("patterns") || !root["patterns"].is_array()) {
        return fail("patterns is missing; it must be a list of {\"chance\", \"pattenrs\"} entries");
    }
    int total = 0;
    int totalAtTop = 0;
    int index = 0;
    for (const PatternJson& entry : root["patterns"]) {
        const std::string at = "patterns[" + std::to_string(index++) + "]";
        if (!entry.is_object() || !entry.contains("chance") || !entry["chance"].is_number_integer()) {
            return fail(at + ".chance is missing or not a whole number");
        }
        PatternsChance chance;
        // Read as a 64-bit number and narrowed only after the range check, so a huge value is
        // refused and not cut down to one that might pass.
        const auto value = entry["chance"].get<long long>();
        if (value < 0 || value > 100) {
            return fail(at + ".chance is " + std::to_string(value) + "; it must be 0 to 100 (percent)");
        }
        chance.chance = static_cast<int>(value);
        // The sum cannot overflow: each entry adds at most 100, and the size limit on the text
        // bounds the number of entries.
        total += chance.chance;
        if (!entry.contains("pattenrs") || !entry["pattenrs"].is_array() || entry["pattenrs"].empty()) {
            return fail(at + ".pattenrs is missing or empty; it must list pattern names");
        }
        int patternIndex = 0;
        for (const PatternJson& name : entry["pattenrs"]) {
            BotPatternType type;
            if (!ReadPattern(name, type)) {
                return fail(at + ".pattenrs[" + std::to_string(patternIndex) + "] is " + ShownForLog(name) +
                            "; it must name a pattern (agressive, passive, collector, builder, slow, "
                            "winerNoLadders, winnerLadders, MoveUpOnStart, NONE)");
            }
            chance.pattenrs.push_back(type);
            ++patternIndex;
        }
        if (entry.contains("chanceAtTop")) {
            const PatternJson& top = entry["chanceAtTop"];
            if (!top.is_number_integer() || top.get<long long>() < 0 || top.get<long long>() > 100) {
                return fail(at + ".chanceAtTop is " + ShownForLog(top) + "; it must be 0 to 100 (percent)");
            }
            chance.chanceAtTop = static_cast<int>(top.get<long long>());
        }
        // A negative chanceAtTop means the plain chance also counts at the top. Entries with
        // chance 30 and 40 and chanceAtTop 80 and 30 add up to 70 in total but 110 at the top, so
        // the table is refused.
        totalAtTop += chance.chanceAtTop >= 0 ? chance.chanceAtTop : chance.chance;
        // Both rates share one check through a key and a pointer to the field it fills; an absent
        // key leaves the field at its default.
        for (const auto& [key, field] :
             {std::pair<const char*, float*>{"hesitationsPerMinute", &chance.hesitationsPerMinute},
              {"wrongTurnsPerMinute", &chance.wrongTurnsPerMinute}}) {
            if (entry.contains(key)) {
                const PatternJson& rate = entry[key];
                // The negated comparison also refuses a value that compares false with everything,
                // such as NaN. Both limits, 0 and 120, are allowed.
                if (!rate.is_number() || !(rate.get<double>() >= 0.0) || rate.get<double>() > 120.0) {
                    return fail(at + "." + key + " is " + ShownForLog(rate) +
                                "; it must be 0 to 120 a minute");
                }
                *field = static_cast<float>(rate.get<double>());
            }
        }
        if (entry.contains("speedScale")) {
            const PatternJson& scale = entry["speedScale"];
            if (!scale.is_number() || !(scale.get<double>() >= 0.1) || scale.get<double>() > 3.0) {
                return fail(at + ".speedScale is " + ShownForLog(scale) +
                            "; it must be 0.1 to 3 (a share of the bot's speed)");
            }
            chance.speedScale = static_cast<float>(scale.get<double>());
        }
        if (entry.contains("hesitationSeconds")) {
            const PatternJson& range = entry["hesitationSeconds"];
            // Exactly two members, Min and Max, are accepted. The tests short-circuit, so a member
            // is indexed only once it is known to exist.
            const bool shaped = range.is_object() && range.size() == 2 && range.contains("Min") &&
                                range.contains("Max") && range["Min"].is_number() && range["Max"].is_number();
            // The -1 stands in for a misshapen range, so that no number is read from a value of
            // another type. Equal Min and Max pass, giving a fixed length.
            const double min = shaped ? range["Min"].get<double>() : -1.0;
            const double max = shaped ? range["Max"].get<double>() : -1.0;
            if (!shaped || !(min >= 0.0) || min > max || max > 10.0) {
                return fail(at + ".hesitationSeconds is " + ShownForLog(range) +
                            "; it must be {\"Min\", \"Max\"} seconds from 0 to 10 with Min not above Max");
            }
            chance.hesitationMin = static_cast<float>(min);
            chance.hesitationMax = static_cast<float>(max);
        }
        // Catches misspelt optional keys, which would otherwise be ignored and leave the default
        // in force unnoticed. A new field must be added to this list as well as read above.
        for (const auto& [key, item] : entry.items()) {
            if (key != "chance" && key != "pattenrs" && key != "chanceAtTop" &&
                key != "hesitationsPerMinute" && key != "wrongTurnsPerMinute" && key != "hesitationSeconds" &&
                key != "speedScale") {
                return fail(at + "." + EscapedForLog(key, 60) + " is not a key of an entry");
            }
        }
        result.Patterns.push_back(std::move(chance));
    }
    // A sum below 100 is valid: 30 and 40 leave 30 percent of the draw without an entry.
    if (total > 100) {
        return fail("the chances add up to " + std::to_string(total) +
                    "; they are percentages of one draw and must add up to at most 100");
    }
    if (totalAtTop > 100) {
        return fail("the chances at the top difficulty add up to " + std::to_string(totalAtTop) +
                    "; they must add up to at most 100");
    }
    result.Ok = true;
    return result;
}

}  // namespace

// The handler starts a fresh result, whose Ok is false and whose list is empty, because the one
// being filled was lost with the exception.
BotPatternTableResult ParseBotPatternTable(std::string_view jsonText, std::string_view sourceName) {
    try {
        return ParseTable(jsonText, sourceName);
    } catch (const std::exception& e) {
        // The checks above test every type first; this keeps a slip (or no memory) from ending
        // the process.
        BotPatternTableResult result;
        result.Error = EscapedForLog(sourceName) + ": cannot be read: " + EscapedForLog(e.what());
        return result;
    }
}
