/*
 * Turns the configuration's JSON text into a checked DataConfigAsset, or into an error message.
 * The parser runs with a callback that watches nesting depth and repeated keys; ReadFields then
 * converts each field through the Read overload for its C++ type, and CheckValues tests ranges and
 * how fields fit together. The first problem in those two steps throws a ConfigError, which
 * ParseDataConfig catches, so an asset is returned only when every step has passed. The order of
 * the value checks matters, because later sums and divisions rely on minimums tested earlier.
 * Loading from a path and registering the asset are thin layers on top.
 */
#include "content/DataConfigLoader.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <type_traits>
#include <utility>
#include <vector>

#include "content/JsonShown.h"
#include "platform/core/Log.h"
#include "platform/scene/ResourceCatalogue.h"
#include "platform/storage/AssetFile.h"
#include "platform/storage/Text.h"

namespace {

using Json = nlohmann::ordered_json;

// Thrown inside this file only, to stop at the first problem; ParseDataConfig turns it into the result.
struct ConfigError {
    // Holds the problem without the source name, which Failure puts in front.
    std::string Message;
};

// Marked noreturn because the readers and checks carry on after an if that calls it, relying on
// the bad value never getting past that point.
[[noreturn]] void Fail(std::string message) {
    throw ConfigError{std::move(message)};
}

// A key from the file, safe for one line (a plain key reads as it is).
std::string Key(const std::string& key) {
    return EscapedForLog(key, 60);
}

// Uses the stream's default format, so a float shows at most six significant digits: 0.05f reads
// as 0.05, but 1234567.0f reads as 1.23457e+06. Messages may therefore show a rounded value.
template <class T>
std::string Number(T value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// Joins the keys as a phrase: two give "Min and Max", three give "Difficulty, Min and Max".
std::string KeyList(std::initializer_list<const char*> keys) {
    std::string list;
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        if (it != keys.begin()) {
            list += it + 1 == keys.end() ? " and " : ", ";
        }
        list += *it;
    }
    return list;
}

void Read(const Json& value, const std::string& path, int& out) {
    // A number written as 3.0 is refused too, since nlohmann stores it as a floating-point value
    // and not as an integer.
    if (!value.is_number_integer()) {
        Fail(path + " is " + ShownForLog(value) + "; it must be a whole number");
    }
    // The parser keeps non-negative integers as unsigned and negative ones as signed, so each kind
    // is compared in its own 64-bit type. 3000000000 is thus seen as above 2147483647 and refused,
    // where converting to int first would have changed it.
    const bool fits = value.is_number_unsigned()
                          ? value.get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max()
                          : value.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                                value.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
    if (!fits) {
        Fail(path + " is " + ShownForLog(value) + "; it must fit in a 32-bit integer");
    }
    out = static_cast<int>(value.get<std::int64_t>());
}

// Whole numbers are accepted as well, so 2 reads as 2.0.
void Read(const Json& value, const std::string& path, float& out) {
    if (!value.is_number()) {
        Fail(path + " is " + ShownForLog(value) + "; it must be a number");
    }
    const double number = value.get<double>();
    // Narrowing a double outside float's range is undefined, so test before converting.
    if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max()) {
        Fail(path + " is " + ShownForLog(value) + "; it is too large for a float");
    }
    // A value too small for a float, such as 1e-50, becomes 0 here without an error. Fields that
    // must be positive are still caught, as CheckPositive runs on the converted value.
    out = static_cast<float>(number);
}

void Read(const Json& value, const std::string& path, std::string& out) {
    if (!value.is_string()) {
        Fail(path + " is " + ShownForLog(value) + "; it must be a string");
    }
    // An empty string is accepted at this level; ReadFields refuses it only for fields that name a
    // template.
    out = value.get<std::string>();
}

// value must be an object holding exactly these keys.
void CheckObject(const Json& value, const std::string& path, std::initializer_list<const char*> keys) {
    if (!value.is_object()) {
        Fail(path + " is " + ShownForLog(value) + "; it must be an object with the keys " + KeyList(keys));
    }
    // Unknown keys are reported before missing ones, so "min" written for "Min" is named as the
    // misspelt key and not as a missing "Min".
    for (const auto& [key, item] : value.items()) {
        bool known = false;
        for (const char* allowed : keys) {
            known = known || key == allowed;
        }
        if (!known) {
            Fail(path + "." + Key(key) + " is not a known key (value " + ShownForLog(item) + "); " + path +
                 " takes only " + KeyList(keys));
        }
    }
    // With both loops passed, the object's keys are exactly the allowed ones, so the callers' at()
    // calls find every key they ask for.
    for (const char* key : keys) {
        if (!value.contains(key)) {
            Fail(path + "." + key + " is missing");
        }
    }
}

// The path grows at each level, so a bad number inside this object is reported as, say,
// "LadderRange.Min".
void Read(const Json& value, const std::string& path, CommonUtils::MinMax& out) {
    CheckObject(value, path, {"Min", "Max"});
    Read(value.at("Min"), path + ".Min", out.Min);
    Read(value.at("Max"), path + ".Max", out.Max);
}

void Read(const Json& value, const std::string& path, CommonUtils::MinMaxFloat& out) {
    CheckObject(value, path, {"Min", "Max"});
    Read(value.at("Min"), path + ".Min", out.Min);
    Read(value.at("Max"), path + ".Max", out.Max);
}

void Read(const Json& value, const std::string& path, DifficultyRangePoint& out) {
    CheckObject(value, path, {"Difficulty", "Min", "Max"});
    Read(value.at("Difficulty"), path + ".Difficulty", out.Difficulty);
    Read(value.at("Min"), path + ".Min", out.Min);
    Read(value.at("Max"), path + ".Max", out.Max);
}

void Read(const Json& value, const std::string& path, NotificationDataType& out) {
    CheckObject(value, path, {"Title", "Description"});
    Read(value.at("Title"), path + ".Title", out.Title);
    Read(value.at("Description"), path + ".Description", out.Description);
}

void Read(const Json& value, const std::string& path, PlayerResourceType& out) {
    CheckObject(value, path, {"Type", "Count"});
    // Read as a plain int first, so that a number outside the two accepted types can be refused
    // and shown before it is cast to the enum.
    int type = 0;
    Read(value.at("Type"), path + ".Type", type);
    if (type != static_cast<int>(ResourceType::CURRENCY) && type != static_cast<int>(ResourceType::Coins)) {
        Fail(path + ".Type is " + Number(type) + "; it must be 1 (CURRENCY) or 2 (Coins)");
    }
    out.Type = static_cast<ResourceType>(type);
    Read(value.at("Count"), path + ".Count", out.Count);
    // Tested here and not in CheckValues because the full path is at hand, so the message can say
    // "StartResources[1].Count".
    if (out.Count < 0) {
        Fail(path + ".Count is " + Number(out.Count) + "; a starting amount must be at least 0");
    }
}

template <class T>
void Read(const Json& value, const std::string& path, std::vector<T>& out) {
    // The Read for an element type must be declared above this template. The element types come
    // from outside this unnamed namespace, so lookup by argument type would not find an overload
    // added further down.
    if (!value.is_array()) {
        Fail(path + " is " + ShownForLog(value) + "; it must be an array");
    }
    // A list in the file replaces the default list as a whole; entries are never merged.
    out.clear();
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        T item{};
        // Indices in messages count from 0, so the fourth name is "BotsNames[3]".
        Read(value[i], path + "[" + Number(i) + "]", item);
        out.push_back(std::move(item));
    }
}

// Optional fields keep the asset's default when absent. Required ones must be present, and
// Template ones must be present and, as strings, not empty.
enum class Need { Optional, Required, Template };

// Every field in declared order, with whether the file must supply it.
template <class Visit>
void VisitFields(DataConfigAsset& a, Visit&& visit) {
    // ReadFields walks this list twice, once to learn the known names and once to read. A new
    // field must be added here, or its key in the file is refused as unknown. The string is the
    // key looked up in the JSON, so it must match it exactly, case included.
    visit("NotificationList", a.NotificationList, Need::Optional);
    visit("BotTemplate", a.BotTemplate, Need::Template);
    visit("PlayerTemplate", a.PlayerTemplate, Need::Template);
    visit("LadderTemplate", a.LadderTemplate, Need::Template);
    visit("LadderParent", a.LadderParent, Need::Template);
    visit("LadderItemTemplate", a.LadderItemTemplate, Need::Template);
    visit("LadderSpineTemplate", a.LadderSpineTemplate, Need::Template);
    visit("StartCameraControllerTemplate", a.StartCameraControllerTemplate, Need::Template);
    visit("StartDistanceFromLadder", a.StartDistanceFromLadder, Need::Required);
    visit("LadderWidth", a.LadderWidth, Need::Optional);
    visit("LadderHeight", a.LadderHeight, Need::Optional);
    visit("CharacterHorizontalMoveSpeed", a.CharacterHorizontalMoveSpeed, Need::Optional);
    visit("CharacterVerticalMoveSpeed", a.CharacterVerticalMoveSpeed, Need::Optional);
    visit("BotVerticalMoveSpeed", a.BotVerticalMoveSpeed, Need::Optional);
    visit("LaddersPerOneMultipler", a.LaddersPerOneMultipler, Need::Optional);
    visit("MultiplerRadius", a.MultiplerRadius, Need::Optional);
    visit("OffsetLadderItemsHorizontal", a.OffsetLadderItemsHorizontal, Need::Optional);
    visit("OffsetLadderItemsVertical", a.OffsetLadderItemsVertical, Need::Optional);
    visit("EmptyLadderRange", a.EmptyLadderRange, Need::Optional);
    visit("LadderRange", a.LadderRange, Need::Optional);
    visit("BuilderHorizontalRange", a.BuilderHorizontalRange, Need::Required);
    visit("BuilderVerticalRange", a.BuilderVerticalRange, Need::Required);
    visit("WinnerSearchRangeHorizontal", a.WinnerSearchRangeHorizontal, Need::Required);
    visit("WinnerSearchRangeVertical", a.WinnerSearchRangeVertical, Need::Required);
    visit("SlowBotSearchRangeHorizontal", a.SlowBotSearchRangeHorizontal, Need::Required);
    visit("SlowBotSearchRangeVertical", a.SlowBotSearchRangeVertical, Need::Required);
    visit("BaseCylinderWidth", a.BaseCylinderWidth, Need::Optional);
    visit("BaseCylinderHeight", a.BaseCylinderHeight, Need::Optional);
    visit("CylinderWidthStep", a.CylinderWidthStep, Need::Optional);
    visit("CylinderHeightStep", a.CylinderHeightStep, Need::Optional);
    visit("LadderWidthCap", a.LadderWidthCap, Need::Required);
    visit("StartPlayerRating", a.StartPlayerRating, Need::Optional);
    visit("OneRatingPerPoints", a.OneRatingPerPoints, Need::Optional);
    visit("BotsNames", a.BotsNames, Need::Optional);
    visit("BaseCoinsCount", a.BaseCoinsCount, Need::Optional);
    visit("BasePointsCount", a.BasePointsCount, Need::Optional);
    visit("StartResources", a.StartResources, Need::Optional);
    visit("BaseLadderCapacity", a.BaseLadderCapacity, Need::Optional);
    visit("AdditionalCapacityPerLevel", a.AdditionalCapacityPerLevel, Need::Optional);
    visit("MultiplerClimbSpeed", a.MultiplerClimbSpeed, Need::Optional);
    visit("MultiplerValues", a.MultiplerValues, Need::Optional);
    visit("StartLadderSafeZone", a.StartLadderSafeZone, Need::Optional);
    visit("EndLadderSafeZone", a.EndLadderSafeZone, Need::Optional);
    visit("BotStartUpZone", a.BotStartUpZone, Need::Required);
    visit("MultiplayerVFX", a.MultiplayerVFX, Need::Template);
    visit("MaxLadderOnBonusLevel", a.MaxLadderOnBonusLevel, Need::Optional);
    visit("MaxDifficultyLevel", a.MaxDifficultyLevel, Need::Optional);
    visit("BotClimbSpeed", a.BotClimbSpeed, Need::Optional);
    visit("BotReaction", a.BotReaction, Need::Optional);
    visit("BotsNearPlayer", a.BotsNearPlayer, Need::Optional);
    visit("CoinsByPlace", a.CoinsByPlace, Need::Optional);
    visit("PointsByPlace", a.PointsByPlace, Need::Optional);
    visit("FallCoinsAtTop", a.FallCoinsAtTop, Need::Optional);
}

void ReadFields(const Json& root, DataConfigAsset& asset) {
    // Checked first because the loops below treat the root as a set of named fields; an array or a
    // bare number stops here.
    if (!root.is_object()) {
        Fail(std::string("the top level is ") + root.type_name() + "; it must be an object of fields");
    }
    // Unknown keys first: a misspelt key would otherwise surface as a missing field.
    std::set<std::string, std::less<>> known;
    // This pass uses only the names and leaves the fields untouched.
    VisitFields(asset, [&known](const char* name, auto&, Need) { known.insert(name); });
    for (const auto& [key, value] : root.items()) {
        if (known.find(key) == known.end()) {
            Fail(Key(key) + " is not a field of the configuration (value " + ShownForLog(value) +
                 "); check its spelling, field names are case-sensitive");
        }
    }
    VisitFields(asset, [&root](const char* name, auto& field, Need need) {
        const auto found = root.find(name);
        // An absent optional field leaves the value the asset was constructed with. CheckValues
        // later tests that default like any other value, so a default can clash with what the file
        // sets.
        if (found == root.end()) {
            if (need != Need::Optional) {
                Fail(std::string(name) + " is missing; it has no default, so the file must set it");
            }
            return;
        }
        Read(*found, name, field);
        // Decided at compile time because the lambda is instantiated for every field type, and an
        // int or a float has no empty() to call.
        if constexpr (std::is_same_v<std::decay_t<decltype(field)>, std::string>) {
            if (need == Need::Template && field.empty()) {
                Fail(std::string(name) + " is \"\"; it must name a template");
            }
        }
    });
}

std::string RangeText(const CommonUtils::MinMax& range) {
    return "Min " + Number(range.Min) + ", Max " + Number(range.Max);
}

void CheckOrdered(const char* name, const CommonUtils::MinMax& range) {
    // Equal ends pass, so Min 3, Max 3 is a valid range.
    if (range.Min > range.Max) {
        Fail(std::string(name) + " is " + RangeText(range) + "; Min must not be above Max");
    }
}

// Gap and ladder runs count down to 1 before the state flips. Min = Max is a constant run (the
// draw then gives Min); only Min above Max is refused.
void CheckRunRange(const char* name, const CommonUtils::MinMax& range) {
    CheckOrdered(name, range);
    // Testing Min is enough: the order was checked just before, so Max is at least 1 too.
    if (range.Min < 1) {
        Fail(std::string(name) + ".Min is " + Number(range.Min) +
             "; it must be at least 1 (a run shorter than one cell never ends)");
    }
}

// The reason ends the message in brackets, for example "BaseCylinderWidth is 0; it must be at
// least 1 (columns at difficulty 0)", so callers pass a phrase and not a sentence.
void CheckAtLeast(const char* name, int value, int least, const char* why) {
    if (value < least) {
        Fail(std::string(name) + " is " + Number(value) + "; it must be at least " + Number(least) + " (" +
             why + ")");
    }
}

void CheckPositive(const char* name, float value, const char* why) {
    // Written as a negated comparison so that NaN fails too; a test for value <= 0 would let it
    // through.
    if (!(value > 0.0f)) {
        Fail(std::string(name) + " is " + Number(value) + "; it must be greater than 0 (" + why + ")");
    }
}

// Kept as a 64-bit value to be compared with 64-bit sums that may lie beyond it.
constexpr std::int64_t IntMax = std::numeric_limits<std::int32_t>::max();

// base + step × MaxDifficultyLevel, the size formula at the top difficulty, must fit in an int.
// The line starts with whichever of the two fields makes most of the sum.
void CheckGrowth(const char* baseName, int base, const char* stepName, int step, int maxDifficulty) {
    // The step is widened before multiplying, since the product of two ints can overflow an int.
    // In 64 bits the product and the added base always fit.
    const std::int64_t growth = std::int64_t{step} * maxDifficulty;
    const std::int64_t top = std::int64_t{base} + growth;
    // Only the upper limit is tested. The caller has by then refused a base below 1 and a negative
    // step or level, so the sum cannot fall below the int range.
    if (top > IntMax) {
        // With base 10, step 1000000 and top level 3000 the growth is 3000000000, far above the
        // base, so the message opens with the step field.
        const bool stepFirst = growth > base;
        Fail(std::string(stepFirst ? stepName : baseName) + " is " + Number(stepFirst ? step : base) + "; " +
             baseName + " " + Number(base) + " + " + stepName + " " + Number(step) +
             " x MaxDifficultyLevel " + Number(maxDifficulty) + " is " + Number(top) +
             ", past the 32-bit limit");
    }
}

// Points in rising order of difficulty, each range ordered, its ends at least least and at most most.
void CheckCurve(const char* name, const std::vector<DifficultyRangePoint>& curve, float least, float most,
                const char* why) {
    // An empty curve passes, as the loop has nothing to test.
    for (std::size_t i = 0; i < curve.size(); ++i) {
        const DifficultyRangePoint& point = curve[i];
        const std::string at = std::string(name) + "[" + Number(i) + "]";
        // Equal difficulties are refused as well: 0, 2, 2 fails at index 2. The first point has no
        // predecessor, so only its sign is tested.
        if (point.Difficulty < 0 || (i > 0 && point.Difficulty <= curve[i - 1].Difficulty)) {
            Fail(at + ".Difficulty is " + Number(point.Difficulty) +
                 "; the points must have difficulties of 0 or more in rising order");
        }
        if (point.Min > point.Max) {
            Fail(at + " is Min " + Number(point.Min) + ", Max " + Number(point.Max) +
                 "; Min must not be above Max");
        }
        // Min is known not to exceed Max here, so one test against each limit bounds both ends.
        // The negated form also refuses NaN.
        if (!(point.Min >= least) || !(point.Max <= most)) {
            Fail(at + " is Min " + Number(point.Min) + ", Max " + Number(point.Max) + "; both must lie in " +
                 Number(least) + " to " + Number(most) + " (" + why + ")");
        }
    }
}

// The loop holds pointers to the two lists, so both go through the same test without being copied.
void CheckRewards(const DataConfigAsset& a) {
    for (const auto& [name, list] :
         {std::pair<const char*, const std::vector<int>*>{"CoinsByPlace", &a.CoinsByPlace},
          {"PointsByPlace", &a.PointsByPlace}}) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            // Equal neighbours are allowed: 100, 50, 50 passes, while 100, 50, 60 fails at index
            // 2.
            if ((*list)[i] < 0 || (i > 0 && (*list)[i] > (*list)[i - 1])) {
                Fail(std::string(name) + "[" + Number(i) + "] is " + Number((*list)[i]) +
                     "; rewards by place must be 0 or more and never grow with the place");
            }
        }
    }
    // The loop above has shown that the list never rises, so its last entry is the smallest and
    // staying below it means staying below all. With a last entry of 10, 9 is the most a fall may
    // pay. An empty list is skipped, since back() needs an element.
    if (!a.CoinsByPlace.empty() && a.FallCoinsAtTop >= a.CoinsByPlace.back()) {
        Fail("FallCoinsAtTop is " + Number(a.FallCoinsAtTop) +
             "; it must stay below the last CoinsByPlace entry " + Number(a.CoinsByPlace.back()) +
             ", so that any finish pays more than a fall");
    }
}

// Values that would make the game divide by zero or index out of range later.
void CheckValues(const DataConfigAsset& a) {
    CheckPositive("LadderWidth", a.LadderWidth, "spacing of the columns in metres");
    CheckPositive("LadderHeight", a.LadderHeight, "height of one cell in metres");
    CheckPositive("CharacterHorizontalMoveSpeed", a.CharacterHorizontalMoveSpeed, "sideways speed");
    CheckPositive("CharacterVerticalMoveSpeed", a.CharacterVerticalMoveSpeed, "climbing speed");
    CheckPositive("BotVerticalMoveSpeed", a.BotVerticalMoveSpeed, "climbing speed of bots");
    CheckPositive("MultiplerRadius", a.MultiplerRadius, "radius of the finish column");
    CheckPositive("MultiplerClimbSpeed", a.MultiplerClimbSpeed, "climbing speed on the finish column");
    // Must stay ahead of the division below, where this value is the divisor.
    CheckAtLeast("LaddersPerOneMultipler", a.LaddersPerOneMultipler, 1, "ladders spent per multiplier step");
    CheckAtLeast("MaxLadderOnBonusLevel", a.MaxLadderOnBonusLevel, 0, "it caps the multiplier index");
    // Integer division rounded up, in 64 bits so the sum cannot overflow. With 10 ladders at 3 per
    // step this gives (10 + 3 - 1) / 3 = 4 steps, so 5 entries are needed, for indices 0 to 4.
    const std::int64_t steps =
        (std::int64_t{a.MaxLadderOnBonusLevel} + a.LaddersPerOneMultipler - 1) / a.LaddersPerOneMultipler;
    if (a.MultiplerValues.size() < static_cast<std::size_t>(steps) + 1) {
        Fail("MultiplerValues has " + Number(a.MultiplerValues.size()) + " entries; it needs at least " +
             Number(steps + 1) + ", ceil(MaxLadderOnBonusLevel " + Number(a.MaxLadderOnBonusLevel) +
             " / LaddersPerOneMultipler " + Number(a.LaddersPerOneMultipler) +
             ") + 1, one per multiplier step the finish can reach");
    }

    // Tested by hand because CheckOrdered takes a range of ints and this one holds floats.
    if (a.StartDistanceFromLadder.Min < 0.0f) {
        Fail("StartDistanceFromLadder.Min is " + Number(a.StartDistanceFromLadder.Min) +
             "; it must be at least 0 (a distance from the wall)");
    }
    if (a.StartDistanceFromLadder.Min > a.StartDistanceFromLadder.Max) {
        Fail("StartDistanceFromLadder is Min " + Number(a.StartDistanceFromLadder.Min) + ", Max " +
             Number(a.StartDistanceFromLadder.Max) + "; Min must not be above Max");
    }
    CheckRunRange("EmptyLadderRange", a.EmptyLadderRange);
    CheckRunRange("LadderRange", a.LadderRange);
    // Only the order is tested for these ranges, so negative ends pass.
    CheckOrdered("BuilderHorizontalRange", a.BuilderHorizontalRange);
    CheckOrdered("BuilderVerticalRange", a.BuilderVerticalRange);
    CheckOrdered("WinnerSearchRangeHorizontal", a.WinnerSearchRangeHorizontal);
    CheckOrdered("WinnerSearchRangeVertical", a.WinnerSearchRangeVertical);
    CheckOrdered("SlowBotSearchRangeHorizontal", a.SlowBotSearchRangeHorizontal);
    CheckOrdered("SlowBotSearchRangeVertical", a.SlowBotSearchRangeVertical);
    CheckOrdered("BotStartUpZone", a.BotStartUpZone);

    // Checked before the order of the range, so that Max is then known to be at least 4 as well.
    // The bot count below depends on that.
    CheckAtLeast("LadderWidthCap.Min", a.LadderWidthCap.Min, 4,
                 "the bot count is columns / 4 - 1, and below 4 columns it turns negative");
    CheckOrdered("LadderWidthCap", a.LadderWidthCap);
    if (a.LadderWidthCap.Max > MaxTowerColumns) {
        Fail("LadderWidthCap.Max is " + Number(a.LadderWidthCap.Max) + "; a tower has at most " +
             Number(MaxTowerColumns) + " columns (every column is built, and a bot runs for every four)");
    }
    // The division drops the remainder: 4 to 7 columns give 0 bots, and 19 give 3. Max is at least
    // 4 here, so the result is not negative; a negative count would turn into a huge number in the
    // cast below.
    const int mostBots = a.LadderWidthCap.Max / 4 - 1;
    if (a.BotsNames.size() < static_cast<std::size_t>(mostBots)) {
        Fail("BotsNames has " + Number(a.BotsNames.size()) + " names; LadderWidthCap.Max " +
             Number(a.LadderWidthCap.Max) + " allows " + Number(mostBots) + " bots, so it needs at least " +
             Number(mostBots));
    }

    // These minimums come before the two CheckGrowth calls, which look only at the upper limit and
    // need values that are not negative.
    CheckAtLeast("BaseCylinderWidth", a.BaseCylinderWidth, 1, "columns at difficulty 0");
    CheckAtLeast("CylinderWidthStep", a.CylinderWidthStep, 0, "columns added per difficulty level");
    CheckAtLeast("BaseCylinderHeight", a.BaseCylinderHeight, 1, "cells per column at difficulty 0");
    CheckAtLeast("CylinderHeightStep", a.CylinderHeightStep, 0,
                 "a tower that shrinks with difficulty runs out of cells");
    CheckAtLeast("MaxDifficultyLevel", a.MaxDifficultyLevel, 0, "the difficulty never goes below 0");
    CheckGrowth("BaseCylinderWidth", a.BaseCylinderWidth, "CylinderWidthStep", a.CylinderWidthStep,
                a.MaxDifficultyLevel);
    CheckGrowth("BaseCylinderHeight", a.BaseCylinderHeight, "CylinderHeightStep", a.CylinderHeightStep,
                a.MaxDifficultyLevel);
    // Computed in 64 bits again, because this limit on rows is separate from the int limit that
    // CheckGrowth has just tested.
    const std::int64_t rowsGrowth = std::int64_t{a.CylinderHeightStep} * a.MaxDifficultyLevel;
    if (a.BaseCylinderHeight + rowsGrowth > MaxTowerRows) {
        // The line starts with the field that makes most of the sum.
        const char* name = "BaseCylinderHeight";
        int value = a.BaseCylinderHeight;
        // Picks the field to name. With base 50, step 5 and level 100 the growth of 500 outweighs
        // the base, and the level is larger than the step, so the message opens with
        // MaxDifficultyLevel. On a tie between step and level the step is named.
        if (rowsGrowth > a.BaseCylinderHeight) {
            const bool levels = a.MaxDifficultyLevel > a.CylinderHeightStep;
            name = levels ? "MaxDifficultyLevel" : "CylinderHeightStep";
            value = levels ? a.MaxDifficultyLevel : a.CylinderHeightStep;
        }
        Fail(std::string(name) + " is " + Number(value) + "; BaseCylinderHeight " +
             Number(a.BaseCylinderHeight) + " + CylinderHeightStep " + Number(a.CylinderHeightStep) +
             " x MaxDifficultyLevel " + Number(a.MaxDifficultyLevel) + " is " +
             Number(a.BaseCylinderHeight + rowsGrowth) + " cells a column, past the " + Number(MaxTowerRows) +
             " a tower may have");
    }
    // The grid holds columns × cells; columns never exceed LadderWidthCap.Max.
    const std::int64_t topHeight =
        std::int64_t{a.BaseCylinderHeight} + std::int64_t{a.CylinderHeightStep} * a.MaxDifficultyLevel;
    // Both factors have already passed MaxTowerColumns and MaxTowerRows, so this test matters only
    // if those two limits multiply to more than an int holds. It keeps the cell count within range
    // should they be raised.
    if (std::int64_t{a.LadderWidthCap.Max} * topHeight > IntMax) {
        Fail("MaxDifficultyLevel is " + Number(a.MaxDifficultyLevel) + "; a tower of LadderWidthCap.Max " +
             Number(a.LadderWidthCap.Max) + " columns by " + Number(topHeight) +
             " cells at that level has more cells than a 32-bit count holds");
    }

    CheckAtLeast("StartLadderSafeZone", a.StartLadderSafeZone, 0, "cells forced to ladders at the bottom");
    CheckAtLeast("EndLadderSafeZone", a.EndLadderSafeZone, 0, "cells forced to ladders at the top");
    // Compared with the base height because that is the shortest tower, the step being at least 0.
    // For 20 cells, zones of 5 and 14 leave one row and pass, while 5 and 15 are refused. The
    // first term is widened so the sum cannot overflow.
    if (std::int64_t{a.StartLadderSafeZone} + a.EndLadderSafeZone >= a.BaseCylinderHeight) {
        Fail("EndLadderSafeZone is " + Number(a.EndLadderSafeZone) + "; with StartLadderSafeZone " +
             Number(a.StartLadderSafeZone) + " the two zones cover all " + Number(a.BaseCylinderHeight) +
             " cells of BaseCylinderHeight, leaving no row for gaps; together they must stay below it");
    }
    // A bot climbs blind from row 0 to its drawn zone + 1 (MoveUpOnStart); every row of that route
    // must be one the start safe zone forces to a ladder. A draw of 0 or less makes no route.
    const int topDraw =
        a.BotStartUpZone.Min == a.BotStartUpZone.Max ? a.BotStartUpZone.Min : a.BotStartUpZone.Max - 1;
    // The draw leaves out Max unless both ends are equal, so Min 2, Max 5 gives a top draw of 4.
    // That bot climbs to row 5, which needs a StartLadderSafeZone of at least 5.
    if (topDraw > 0 && std::int64_t{topDraw} + 1 > a.StartLadderSafeZone) {
        Fail("BotStartUpZone.Max is " + Number(a.BotStartUpZone.Max) + "; a bot drawing " + Number(topDraw) +
             " climbs blind to row " + Number(std::int64_t{topDraw} + 1) + ", above StartLadderSafeZone " +
             Number(a.StartLadderSafeZone) + " where a gap can stop it");
    }

    // The limits are inclusive, so a point with Min and Max both 0.05 passes.
    CheckCurve("BotClimbSpeed", a.BotClimbSpeed, 0.05f, 100.0f, "climbing speeds in metres a second");
    CheckCurve("BotsNearPlayer", a.BotsNearPlayer, 0.0f, 64.0f, "a number of bots");
    // A single range without difficulty points, so it is tested here and not by CheckCurve. Both 0
    // and 10 are allowed, and the negated comparisons refuse NaN.
    if (!(a.BotReaction.Min >= 0.0f) || a.BotReaction.Min > a.BotReaction.Max ||
        !(a.BotReaction.Max <= 10.0f)) {
        Fail("BotReaction is Min " + Number(a.BotReaction.Min) + ", Max " + Number(a.BotReaction.Max) +
             "; it must be seconds from 0 to 10 with Min not above Max");
    }
    CheckRewards(a);

    CheckAtLeast("OneRatingPerPoints", a.OneRatingPerPoints, 1, "points worth one rating step");
    CheckAtLeast("StartPlayerRating", a.StartPlayerRating, 0, "a rating place");
    CheckAtLeast("BaseCoinsCount", a.BaseCoinsCount, 0, "coins paid per race");
    CheckAtLeast("BasePointsCount", a.BasePointsCount, 0, "points earned per row");
    CheckAtLeast("BaseLadderCapacity", a.BaseLadderCapacity, 0, "ladders a new player can carry");
    // 0 in either means no pick-ups at all.
    CheckAtLeast("OffsetLadderItemsHorizontal", a.OffsetLadderItemsHorizontal, 0,
                 "spacing of the ladder pick-ups in columns, 0 for none");
    CheckAtLeast("OffsetLadderItemsVertical", a.OffsetLadderItemsVertical, 0,
                 "spacing of the ladder pick-ups in cells, 0 for none");
    // Tests every entry, also those past the number the finish needs. The values may rise or fall;
    // only their sign matters here.
    for (std::size_t i = 0; i < a.MultiplerValues.size(); ++i) {
        if (a.MultiplerValues[i] < 0) {
            Fail("MultiplerValues[" + Number(i) + "] is " + Number(a.MultiplerValues[i]) +
                 "; it must be at least 0 (a score multiplier)");
        }
    }
}

// nlohmann keeps the last of two equal keys without a word; a designer deserves to hear about it.
class DuplicateKeyFinder {
public:
    // No field nests deeper than a few levels; deeper text is refused before nlohmann builds it,
    // since copying and printing such values recurses once per level.
    static constexpr int MaxDepth = 32;
    // A type of its own, so that ParseDataConfig can tell this stop from nlohmann's exceptions.
    struct TooDeep {};

    // The parser calls this for each event while it reads. Returning true keeps every value, so
    // the callback only watches and never filters the document.
    bool operator()(int depth, Json::parse_event_t event, Json& parsed) {
        if (depth > MaxDepth) {
            throw TooDeep{};
        }
        switch (event) {
            case Json::parse_event_t::object_start:
                // Every object gets its own key set, so "Min" in two different ranges does not
                // count as a repeat.
                _open.emplace_back();
                break;
            case Json::parse_event_t::key: {
                const std::string key = parsed.get<std::string>();
                // The insert comes first in the condition so that each key is recorded even after
                // a repeat has been found. Only the first repeat is kept for the message.
                if (!_open.back().Keys.insert(key).second && Duplicate.empty()) {
                    Duplicate = EscapedForLog(Path() + key);
                }
                // Remembered because the value that follows may be an object, and Path then needs
                // the key it sits under.
                _open.back().Last = key;
                break;
            }
            case Json::parse_event_t::object_end:
                _open.pop_back();
                break;
            // Arrays and plain values leave the stack alone, so the path carries no index: a
            // "Type" repeated inside one entry of the list is reported as "StartResources.Type".
            default:
                break;
        }
        return true;
    }

    // The first repeated key, with the keys of the objects around it ("LadderRange.Min").
    std::string Duplicate;

private:
    struct OpenObject {
        std::set<std::string> Keys;
        std::string Last;
    };

    std::string Path() const {
        std::string path;
        // Stops before the innermost object, whose repeated key the caller appends itself. Written
        // as i + 1 < size because size() - 1 would wrap around on an empty stack.
        for (std::size_t i = 0; i + 1 < _open.size(); ++i) {
            path += _open[i].Last + ".";
        }
        return path;
    }

    // The objects open at this point of the text, outermost first. Duplicate is not cleared
    // between uses, so each parse needs a new finder.
    std::vector<OpenObject> _open;
};

std::string WithoutExceptionTag(const char* what) {
    // "[json.exception.parse_error.101] parse error at line 2, column 5: ..." without the tag.
    std::string text = what;
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find("] ");
        // Text without a closing tag is returned unchanged.
        if (close != std::string::npos) {
            text.erase(0, close + 2);
        }
    }
    return text;
}

// Only the source name is escaped here. The message must arrive with any text from the file
// already escaped, as the Fail and catch sites do.
DataConfigLoadResult Failure(std::string_view sourceName, const std::string& message) {
    DataConfigLoadResult result;
    result.Error = EscapedForLog(sourceName) + ": " + message;
    return result;
}

}  // namespace

DataConfigLoadResult ParseDataConfig(std::string_view jsonText, std::string_view sourceName) {
    Json root;
    DuplicateKeyFinder duplicates;
    try {
        // Passed by std::ref because the parser takes its callback by value; otherwise a copy
        // would collect the repeats and the finder read below would stay empty.
        root = Json::parse(jsonText.begin(), jsonText.end(), std::ref(duplicates));
    } catch (const DuplicateKeyFinder::TooDeep&) {
        return Failure(sourceName, "values are nested more than " + Number(DuplicateKeyFinder::MaxDepth) +
                                       " levels deep; no field of the configuration is");
    } catch (const Json::parse_error& e) {
        return Failure(sourceName, "not valid JSON: " + EscapedForLog(WithoutExceptionTag(e.what())));
    } catch (const Json::out_of_range& e) {
        // 1e400 and the like: nlohmann refuses numbers a double cannot hold.
        return Failure(sourceName,
                       "a number is out of range: " + EscapedForLog(WithoutExceptionTag(e.what())));
    } catch (const Json::exception& e) {
        // Has to be the last handler: Json::exception is the base of the two types above and would
        // catch them first, losing their more exact messages.
        return Failure(sourceName, "not readable JSON: " + EscapedForLog(WithoutExceptionTag(e.what())));
    }
    // Tested after the parse because nlohmann does not treat a repeated key as an error. Broken
    // JSON is therefore reported ahead of a repeat.
    if (!duplicates.Duplicate.empty()) {
        return Failure(sourceName, duplicates.Duplicate + " appears twice; keep one of them");
    }
    // Starts with the defaults that optional fields fall back on. If a step below throws, the
    // half-filled asset is dropped with this pointer.
    auto asset = std::make_shared<DataConfigAsset>();
    try {
        ReadFields(root, *asset);
        // Runs only once every field has been read, since many checks compare one field with
        // another.
        CheckValues(*asset);
    } catch (const ConfigError& e) {
        return Failure(sourceName, e.Message);
    } catch (const Json::exception& e) {
        // The readers check every type first; this keeps a slip from ending the process.
        return Failure(sourceName,
                       "a value could not be read: " + EscapedForLog(WithoutExceptionTag(e.what())));
    }
    DataConfigLoadResult result;
    result.Ok = true;
    result.Asset = std::move(asset);
    return result;
}

DataConfigLoadResult LoadDataConfigFile(const std::string& path) {
    const ReadResult read = AssetFile::Read(path, AssetFile::JsonLimit);
    if (read.Status != ReadResult::Status::Ok) {
        DataConfigLoadResult result;
        // The reader's error is passed on as it stands, without the source prefix that Failure
        // adds.
        result.Error = read.Error;
        return result;
    }
    return ParseDataConfig(read.Text, path);
}

// On failure the error is logged and the catalogue is left untouched, so the caller must look at
// the returned flag before relying on the asset.
bool RegisterDataConfig(const std::string& path) {
    DataConfigLoadResult result = LoadDataConfigFile(path);
    if (!result.Ok) {
        Log::Error(result.Error);
        return false;
    }
    // The result is not used again after this, so the asset is moved out of it.
    ResourceCatalogue::RegisterAsset<DataConfigAsset>("Data", std::move(result.Asset));
    return true;
}
