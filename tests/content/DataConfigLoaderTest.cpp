/*
 * Checks how the game's data file is turned into a config asset and which contents are refused.
 * Most tests take the shipped JSON, change one thing in a copy, parse the text again and look for
 * fragments in the single error message. Others build raw text, for input that a JSON value cannot
 * hold, or register the asset in the catalogue and read the log. Many limits depend on several
 * fields at once, so a change to the shipped numbers can move the expected messages here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "content/DataConfigLoader.h"
#include "platform/core/Log.h"
#include "platform/scene/ResourceCatalogue.h"

namespace {

using Json = nlohmann::ordered_json;

// The real asset and not a copy made for the tests, so an edit to the game's data is checked here
// too.
const std::string ShippedPath = std::string(RUNGWAY_ASSETS_DIR) + "/Data.json";

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string, on
// which Shipped() then throws a parse error.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Parsed anew on each call, so a test can change its copy without touching another's.
Json Shipped() {
    return Json::parse(ReadText(ShippedPath));
}

::testing::AssertionResult FailsNaming(const DataConfigLoadResult& result,
                                       const std::vector<std::string>& fragments) {
    // A refusal must be complete: the flag is off and no asset is handed out. Either one alone
    // counts as loaded.
    if (result.Ok || result.Asset) {
        return ::testing::AssertionFailure() << "it loaded";
    }
    // Each fragment has to occur somewhere in the message; their order and the words between them
    // are free, so a message can be reworded around them.
    for (const std::string& fragment : fragments) {
        if (result.Error.find(fragment) == std::string::npos) {
            return ::testing::AssertionFailure()
                   << "\"" << result.Error << "\" does not mention \"" << fragment << "\"";
        }
    }
    // The message goes along with the success too, which shows it if the result is ever expected
    // to be false.
    return ::testing::AssertionSuccess() << result.Error;
}

TEST(DataConfigLoaderTest, TheShippedAssetLoadsWithItsContentRules) {
    const DataConfigLoadResult result = LoadDataConfigFile(ShippedPath);
    ASSERT_TRUE(result.Ok) << result.Error;
    ASSERT_TRUE(result.Asset);
    EXPECT_TRUE(result.Error.empty());
    const DataConfigAsset& a = *result.Asset;

    // The names are compared as one list in a fixed order, so two swapped templates fail as surely
    // as a missing one.
    const std::vector<std::string> templates{a.BotTemplate,
                                             a.PlayerTemplate,
                                             a.LadderTemplate,
                                             a.LadderParent,
                                             a.LadderItemTemplate,
                                             a.LadderSpineTemplate,
                                             a.StartCameraControllerTemplate,
                                             a.MultiplayerVFX};
    EXPECT_EQ(templates,
              (std::vector<std::string>{"Bot", "Player", "LadderSegment", "LadderColumn", "LadderPickup",
                                        "SpineLadder", "StartCamera", "MultiplierVFX"}));
    // The set drops repeated names, so 60 different ones are needed, not 60 entries.
    EXPECT_GE(std::set<std::string>(a.BotsNames.begin(), a.BotsNames.end()).size(), 60u);
    EXPECT_GE(a.NotificationList.size(), 3u);
    EXPECT_LE(a.NotificationList.size(), 5u);
    // Growth from 60 columns to about 100 stays inside the cap.
    EXPECT_LE(a.LadderWidthCap.Min, a.BaseCylinderWidth);
    // With the check above, the cap has to span at least from the base width to 96 columns.
    EXPECT_GE(a.LadderWidthCap.Max, 96);
    // More ladders brought to the finish never pay less.
    EXPECT_TRUE(std::is_sorted(a.MultiplerValues.begin(), a.MultiplerValues.end()));
}

TEST(DataConfigLoaderTest, FieldsLeftOutKeepTheirDefaultsAndFloatsAcceptWholeNumbers) {
    // Starts empty and receives only what the loader insists on, so the fields not set here show
    // their defaults in the result.
    Json minimal = Json::object();
    const Json shipped = Shipped();
    for (const char* required :
         {"BotTemplate", "PlayerTemplate", "LadderTemplate", "LadderParent", "LadderItemTemplate",
          "LadderSpineTemplate", "StartCameraControllerTemplate", "BuilderHorizontalRange",
          "BuilderVerticalRange", "WinnerSearchRangeHorizontal", "WinnerSearchRangeVertical",
          "SlowBotSearchRangeHorizontal", "SlowBotSearchRangeVertical", "LadderWidthCap", "BotStartUpZone",
          "MultiplayerVFX", "BotsNames"}) {
        // Taken from the shipped file, so this test does not need its own valid value for each
        // field; at() throws if the file has lost one.
        minimal[required] = shipped.at(required);
    }
    minimal["StartDistanceFromLadder"] = {{"Min", 1}, {"Max", 2}};
    // With the default start safe zone of 0 a bot must not climb blind at all.
    minimal["BotStartUpZone"] = {{"Min", 0}, {"Max", 1}};
    // The default MaxLadderOnBonusLevel 20 and LaddersPerOneMultipler 2 need 11 multipliers.
    minimal["MultiplerValues"] = Json::array({1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});

    const DataConfigLoadResult result = ParseDataConfig(minimal.dump());
    ASSERT_TRUE(result.Ok) << result.Error;

    // Starts from the defaults of the struct and then receives just the fields written into the
    // minimal text. Whatever the loader changes beyond those makes the comparison below fail.
    DataConfigAsset expected;
    // Held in a named pointer because the reference taken from it below is used for the rest of
    // the test.
    const std::shared_ptr<DataConfigAsset> shippedAsset = LoadDataConfigFile(ShippedPath).Asset;
    ASSERT_TRUE(shippedAsset);
    const DataConfigAsset& full = *shippedAsset;
    expected.BotTemplate = full.BotTemplate;
    expected.PlayerTemplate = full.PlayerTemplate;
    expected.LadderTemplate = full.LadderTemplate;
    expected.LadderParent = full.LadderParent;
    expected.LadderItemTemplate = full.LadderItemTemplate;
    expected.LadderSpineTemplate = full.LadderSpineTemplate;
    expected.StartCameraControllerTemplate = full.StartCameraControllerTemplate;
    expected.BuilderHorizontalRange = full.BuilderHorizontalRange;
    expected.BuilderVerticalRange = full.BuilderVerticalRange;
    expected.WinnerSearchRangeHorizontal = full.WinnerSearchRangeHorizontal;
    expected.WinnerSearchRangeVertical = full.WinnerSearchRangeVertical;
    expected.SlowBotSearchRangeHorizontal = full.SlowBotSearchRangeHorizontal;
    expected.SlowBotSearchRangeVertical = full.SlowBotSearchRangeVertical;
    expected.LadderWidthCap = full.LadderWidthCap;
    // These do not come from the shipped asset: the start-up zone, the start distance and the
    // multipliers were replaced above, and the expected values have to follow them.
    expected.BotStartUpZone = {0, 1};
    expected.MultiplayerVFX = full.MultiplayerVFX;
    expected.BotsNames = full.BotsNames;
    // The text has the whole numbers 1 and 2, which must arrive as floats.
    expected.StartDistanceFromLadder = {1.0f, 2.0f};
    expected.MultiplerValues = {1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_TRUE(*result.Asset == expected);
    // Both sides of the comparison above take their defaults from the same struct, so a changed
    // default would go unnoticed there. These two lines pin a pair of them to fixed numbers.
    EXPECT_EQ(result.Asset->LadderRange, CommonUtils::MinMax(5, 15));
    EXPECT_EQ(result.Asset->LadderWidth, 0.5f);
}

// Each case breaks one thing in a fresh copy of the shipped file, so the message can only come
// from that change. The fragments ask for the full path of the field, such as
// NotificationList[1].Title, and mostly for the value found.
TEST(DataConfigLoaderTest, EachBrokenFieldIsRefusedWithOneMessageNamingIt) {
    struct Case {
        std::function<void(Json&)> Break;
        std::vector<std::string> Mentions;
    };
    const Case cases[] = {
        {[](Json& j) { j["LadderWidht"] = 0.5; }, {"LadderWidht", "0.5"}},
        {[](Json& j) { j["LaddersPerOneMultipler"] = 2.5; },
         {"LaddersPerOneMultipler is 2.5", "whole number"}},
        {[](Json& j) { j["LadderWidth"] = "wide"; }, {"LadderWidth is \"wide\"", "number"}},
        {[](Json& j) { j["BotsNames"][3] = 7; }, {"BotsNames[3] is 7", "string"}},
        {[](Json& j) { j["NotificationList"][1]["Title"] = true; }, {"NotificationList[1].Title is true"}},
        {[](Json& j) { j["StartResources"][0]["Kind"] = 1; }, {"StartResources[0].Kind", "Type and Count"}},
        {[](Json& j) { j["StartResources"][0]["Type"] = 7; }, {"StartResources[0].Type is 7"}},
        {[](Json& j) {
             // Replaces the whole range, so Max is really gone and not left over from the shipped
             // value.
             j["LadderRange"] = {{"Min", 5}};
         },
         {"LadderRange.Max is missing"}},
        {[](Json& j) { j["EmptyLadderRange"] = 5; }, {"EmptyLadderRange is 5", "Min and Max"}},
        {[](Json& j) { j.erase("LadderWidthCap"); }, {"LadderWidthCap is missing"}},
        {[](Json& j) { j.erase("StartDistanceFromLadder"); }, {"StartDistanceFromLadder is missing"}},
        {[](Json& j) { j.erase("BotTemplate"); }, {"BotTemplate is missing"}},
        {[](Json& j) { j["MultiplayerVFX"] = ""; }, {"MultiplayerVFX", "template"}},
        {[](Json& j) { j["LaddersPerOneMultipler"] = 0; }, {"LaddersPerOneMultipler is 0", "at least 1"}},
        {[](Json& j) { j["MaxLadderOnBonusLevel"] = -1; }, {"MaxLadderOnBonusLevel is -1"}},
        {[](Json& j) {
             // The list needs an entry for each step up to the bonus limit and one more. With the
             // defaults that is 20 / 2 + 1 = 11; the shipped numbers ask for 6, and raising the
             // limit to 11 in the next case makes it 7.
             j["MultiplerValues"] = {1, 2};
         },
         {"MultiplerValues has 2", "at least 6"}},
        {[](Json& j) { j["MaxLadderOnBonusLevel"] = 11; }, {"MultiplerValues has 6", "at least 7"}},
        {[](Json& j) { j["LadderWidthCap"]["Min"] = 3; }, {"LadderWidthCap.Min is 3", "at least 4"}},
        {[](Json& j) {
             j["LadderWidthCap"] = {{"Min", 80}, {"Max", 60}};
         },
         {"LadderWidthCap", "Min 80, Max 60"}},
        {[](Json& j) {
             // The number of names needed follows from the widest tower, so the cap is fixed here
             // first. At 100 columns 24 names are required, and two are far too few.
             j["LadderWidthCap"] = {{"Min", 60}, {"Max", 100}};
             j["BotsNames"] = {"Ann", "Bo"};
         },
         {"BotsNames has 2", "at least 24"}},
        {[](Json& j) {
             j["LadderRange"] = {{"Min", 6}, {"Max", 5}};
         },
         {"LadderRange is Min 6, Max 5"}},
        {[](Json& j) {
             // A gap has to be at least 1; the edge test further down shows that 1 itself is
             // accepted.
             j["EmptyLadderRange"] = {{"Min", 0}, {"Max", 3}};
         },
         {"EmptyLadderRange.Min is 0"}},
        {[](Json& j) {
             j["BuilderVerticalRange"] = {{"Min", 5}, {"Max", 2}};
         },
         {"BuilderVerticalRange"}},
        {[](Json& j) { j["StartDistanceFromLadder"]["Min"] = 9; }, {"StartDistanceFromLadder is Min 9"}},
        {[](Json& j) { j["LadderWidth"] = 0; }, {"LadderWidth is 0"}},
        {[](Json& j) { j["LadderHeight"] = -0.5; }, {"LadderHeight is -0.5"}},
        {[](Json& j) { j["OneRatingPerPoints"] = 0; }, {"OneRatingPerPoints is 0"}},
        {[](Json& j) { j["CylinderHeightStep"] = -5; }, {"CylinderHeightStep is -5"}},
        {[](Json& j) { j["BaseCoinsCount"] = 5000000000; }, {"BaseCoinsCount is 5000000000", "32-bit"}},
        {[](Json& j) {
             // Replaces the document itself, so the message has no field to name and speaks of the
             // top level.
             j = Json::array({1, 2});
         },
         {"top level is array"}},
    };
    const Json shipped = Shipped();
    for (const Case& c : cases) {
        Json broken = shipped;
        c.Break(broken);
        std::vector<std::string> mentions = c.Mentions;
        // The source name passed to the parser must stand in front of the message. The search is
        // for a part of the text, so the folder before the file name does not matter.
        mentions.push_back("Data.json: ");
        EXPECT_TRUE(FailsNaming(ParseDataConfig(broken.dump(), "assets/Data.json"), mentions));
    }
}

// Covers values of the right type that the game could not run with: speeds of zero, negative
// counts, ranges upside down and towers too large. Several limits apply to the grown tower and not
// to the base value, so a field can be refused because of its product with another.
TEST(DataConfigLoaderTest, EveryFieldIsHeldToWhatTheGameCanRunWith) {
    struct Case {
        const char* What;
        std::function<void(Json&)> Break;
        std::vector<std::string> Mentions;
    };
    // The shipped tower has 80 rows and grows over 20 difficulty levels. A height step of 100
    // therefore gives 80 + 100 * 20 = 2080 rows, past 2048, and a step of 200000000 gives over
    // 4000000000, past the 32-bit limit of 2147483647. The message names the field that was
    // changed.
    const Case cases[] = {
        {"sideways speed",
         [](Json& j) { j["CharacterHorizontalMoveSpeed"] = 0; },
         {"CharacterHorizontalMoveSpeed is 0", "greater than 0"}},
        {"climbing speed",
         [](Json& j) { j["CharacterVerticalMoveSpeed"] = -1; },
         {"CharacterVerticalMoveSpeed is -1"}},
        {"bot speed", [](Json& j) { j["BotVerticalMoveSpeed"] = 0; }, {"BotVerticalMoveSpeed is 0"}},
        {"finish radius", [](Json& j) { j["MultiplerRadius"] = 0; }, {"MultiplerRadius is 0"}},
        {"finish climb speed", [](Json& j) { j["MultiplerClimbSpeed"] = -2; }, {"MultiplerClimbSpeed is -2"}},
        {"negative start distance",
         [](Json& j) { j["StartDistanceFromLadder"]["Min"] = -1; },
         {"StartDistanceFromLadder.Min is -1"}},
        {"ladder capacity", [](Json& j) { j["BaseLadderCapacity"] = -1; }, {"BaseLadderCapacity is -1"}},
        {"coins", [](Json& j) { j["BaseCoinsCount"] = -5; }, {"BaseCoinsCount is -5"}},
        {"points", [](Json& j) { j["BasePointsCount"] = -1; }, {"BasePointsCount is -1"}},
        {"rating", [](Json& j) { j["StartPlayerRating"] = -3; }, {"StartPlayerRating is -3"}},
        {"bot speeds out of order",
         [](Json& j) {
             // In braces, nlohmann reads a list of pairs that start with a string as an object,
             // and the list around such objects as an array. Both points have difficulty 5 here,
             // so an equal value already breaks the rising order.
             j["BotClimbSpeed"] = {{{"Difficulty", 5}, {"Min", 1}, {"Max", 2}},
                                   {{"Difficulty", 5}, {"Min", 1}, {"Max", 2}}};
         },
         {"BotClimbSpeed[1].Difficulty is 5", "rising order"}},
        {"bot speed range upside down",
         [](Json& j) {
             j["BotClimbSpeed"] = {{{"Difficulty", 0}, {"Min", 2}, {"Max", 1}}};
         },
         {"BotClimbSpeed[0] is Min 2, Max 1"}},
        {"bots that stand still",
         [](Json& j) {
             // Min is not above Max, so the order is fine; the range is refused because a climbing
             // speed of 0 could be drawn.
             j["BotClimbSpeed"] = {{{"Difficulty", 0}, {"Min", 0}, {"Max", 1}}};
         },
         {"BotClimbSpeed[0]", "climbing speeds"}},
        {"a point without its range",
         [](Json& j) {
             j["BotsNearPlayer"] = {{{"Difficulty", 0}, {"Min", 1}}};
         },
         {"BotsNearPlayer[0].Max is missing"}},
        {"negative bots near",
         [](Json& j) {
             j["BotsNearPlayer"] = {{{"Difficulty", 0}, {"Min", -1}, {"Max", 1}}};
         },
         {"BotsNearPlayer[0]", "a number of bots"}},
        {"reaction",
         [](Json& j) {
             j["BotReaction"] = {{"Min", 1}, {"Max", 0.5}};
         },
         {"BotReaction is Min 1, Max 0.5"}},
        {"coins growing with the place",
         [](Json& j) {
             // The second place would earn more than the first, and the message names the entry
             // where the coins grow.
             j["CoinsByPlace"] = {50, 60};
         },
         {"CoinsByPlace[1] is 60"}},
        {"negative points", [](Json& j) { j["PointsByPlace"] = {-1}; }, {"PointsByPlace[0] is -1"}},
        {"a fall paying like a finish",
         [](Json& j) {
             j["CoinsByPlace"] = {50, 20};
             // Equal is already too much: a fall at the top has to pay less than the last place's
             // 20.
             j["FallCoinsAtTop"] = 20;
         },
         {"FallCoinsAtTop is 20", "below the last CoinsByPlace entry 20"}},
        {"pick-up spacing",
         [](Json& j) { j["OffsetLadderItemsHorizontal"] = -1; },
         {"OffsetLadderItemsHorizontal is -1"}},
        {"pick-up rows",
         [](Json& j) { j["OffsetLadderItemsVertical"] = -3; },
         {"OffsetLadderItemsVertical is -3"}},
        {"multiplier", [](Json& j) { j["MultiplerValues"][2] = -2; }, {"MultiplerValues[2] is -2"}},
        {"columns", [](Json& j) { j["BaseCylinderWidth"] = 0; }, {"BaseCylinderWidth is 0"}},
        {"shrinking width", [](Json& j) { j["CylinderWidthStep"] = -8; }, {"CylinderWidthStep is -8"}},
        {"difficulty cap", [](Json& j) { j["MaxDifficultyLevel"] = -1; }, {"MaxDifficultyLevel is -1"}},
        {"huge width step",
         [](Json& j) { j["CylinderWidthStep"] = 2147483600; },
         {"CylinderWidthStep is 2147483600", "32-bit limit"}},
        {"huge base height",
         [](Json& j) { j["BaseCylinderHeight"] = 2147483640; },
         {"BaseCylinderHeight is 2147483640", "32-bit limit"}},
        {"huge height step",
         [](Json& j) { j["CylinderHeightStep"] = 200000000; },
         {"CylinderHeightStep is 200000000", "32-bit limit"}},
        {"difficulty cap past the grid",
         [](Json& j) { j["MaxDifficultyLevel"] = 10000000; },
         {"MaxDifficultyLevel is 10000000", "cells"}},
        {"a tower of twenty million rows",
         [](Json& j) { j["BaseCylinderHeight"] = 20000000; },
         {"BaseCylinderHeight is 20000000", "past the 2048 a tower may have"}},
        {"a tower of two hundred thousand rows",
         [](Json& j) { j["BaseCylinderHeight"] = 200000; },
         {"BaseCylinderHeight is 200000", "2048"}},
        {"rows grown past the limit by the height step",
         [](Json& j) { j["CylinderHeightStep"] = 100; },
         {"CylinderHeightStep is 100", "2080 cells a column", "2048"}},
        {"a column cap past the limit",
         [](Json& j) { j["LadderWidthCap"]["Max"] = 100000; },
         {"LadderWidthCap.Max is 100000", "at most 256 columns"}},
        {"negative start zone",
         [](Json& j) { j["StartLadderSafeZone"] = -1; },
         {"StartLadderSafeZone is -1"}},
        {"negative end zone", [](Json& j) { j["EndLadderSafeZone"] = -1; }, {"EndLadderSafeZone is -1"}},
        {"zones covering the tower",
         [](Json& j) {
             // 40 + 40 takes all 80 rows and leaves none between the zones. The edge test below
             // uses 40 + 39, which leaves one row and loads.
             j["StartLadderSafeZone"] = 40;
             j["EndLadderSafeZone"] = 40;
         },
         {"EndLadderSafeZone is 40", "StartLadderSafeZone 40", "BaseCylinderHeight"}},
        {"bot start-up above the safe zone",
         [](Json& j) {
             j["StartLadderSafeZone"] = 4;
             // Max is not drawn when it differs from Min, so the highest draw is 4, which the
             // message counts as row 5, one above the safe zone.
             j["BotStartUpZone"] = {{"Min", 2}, {"Max", 5}};
         },
         {"BotStartUpZone.Max is 5", "row 5", "StartLadderSafeZone 4"}},
        {"constant bot start-up at the safe zone",
         [](Json& j) {
             j["StartLadderSafeZone"] = 4;
             // A constant range does give its Max, so 4 is drawn here and reaches row 5 too,
             // although the same Max loads when Min is 0.
             j["BotStartUpZone"] = {{"Min", 4}, {"Max", 4}};
         },
         {"BotStartUpZone.Max is 4", "row 5"}},
    };
    const Json shipped = Shipped();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Json broken = shipped;
        c.Break(broken);
        // No source name is passed here, so only the fragments of the case are looked for.
        EXPECT_TRUE(FailsNaming(ParseDataConfig(broken.dump()), c.Mentions));
    }
}

// The counterpart of the refusals above: each case sits on the last value still accepted, so a
// limit drawn one step too tight fails here.
TEST(DataConfigLoaderTest, RangesAtTheirEdgesLoad) {
    struct Case {
        const char* What;
        std::function<void(Json&)> Change;
    };
    const Case cases[] = {
        {"a constant run",
         [](Json& j) {
             // Equal ends are a valid range; only Min above Max is refused.
             j["LadderRange"] = {{"Min", 5}, {"Max", 5}};
         }},
        {"a constant gap",
         [](Json& j) {
             j["EmptyLadderRange"] = {{"Min", 1}, {"Max", 1}};
         }},
        {"bots climbing to the top of the safe zone",
         [](Json& j) {
             j["StartLadderSafeZone"] = 4;
             // The highest draw is 3, which reaches row 4, the last row of the safe zone.
             j["BotStartUpZone"] = {{"Min", 0}, {"Max", 4}};
         }},
        {"a constant bot start-up below it",
         [](Json& j) {
             j["StartLadderSafeZone"] = 4;
             // The constant 3 also ends on row 4, one less than the constant that is refused
             // above.
             j["BotStartUpZone"] = {{"Min", 3}, {"Max", 3}};
         }},
        {"no start-up climb with no safe zone",
         [](Json& j) {
             j["StartLadderSafeZone"] = 0;
             // The only value this range can give is 0, which means no climb and so needs no safe
             // zone.
             j["BotStartUpZone"] = {{"Min", 0}, {"Max", 1}};
         }},
        {"zones leaving one row",
         [](Json& j) {
             j["StartLadderSafeZone"] = 40;
             j["EndLadderSafeZone"] = 39;
         }},
        {"no difficulty growth", [](Json& j) { j["MaxDifficultyLevel"] = 0; }},
        {"zero ladder capacity", [](Json& j) { j["BaseLadderCapacity"] = 0; }},
        {"no pick-ups across", [](Json& j) { j["OffsetLadderItemsHorizontal"] = 0; }},
        {"no pick-ups up", [](Json& j) { j["OffsetLadderItemsVertical"] = 0; }},
        {"the largest tower",
         [](Json& j) {
             j["LadderWidthCap"]["Max"] = 256;
             // Leaves room for the growth: 1948 rows plus 20 levels of 5 rows come to exactly
             // 2048.
             j["BaseCylinderHeight"] = 2048 - 5 * 20;
             j["BotsNames"] = Json::array();
             // 63 is what the widest cap asks for: 256 / 4 - 1, just as the 24 names for 100
             // columns are 100 / 4 - 1.
             for (int i = 0; i < 63; ++i) {
                 j["BotsNames"].push_back("Bot" + std::to_string(i));
             }
         }},
    };
    const Json shipped = Shipped();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Json changed = shipped;
        c.Change(changed);
        const DataConfigLoadResult result = ParseDataConfig(changed.dump());
        EXPECT_TRUE(result.Ok) << result.Error;
    }
    // Loading a constant range is not enough: drawing from it must also work and keep returning
    // the one value, with Max included.
    Json constant = shipped;
    constant["LadderRange"] = {{"Min", 5}, {"Max", 5}};
    const DataConfigLoadResult result = ParseDataConfig(constant.dump());
    ASSERT_TRUE(result.Ok) << result.Error;
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(result.Asset->LadderRange.Random(), 5);
    }
}

TEST(DataConfigLoaderTest, HugeNumbersAndUnsafeKeysGiveOneSafeLine) {
    // The shipped text with member written first, in place of the shipped value of key.
    const auto with = [](const std::string& key, const std::string& member) {
        // The key is taken out first, since writing the member on top of it would make it appear
        // twice and give another error.
        Json rest = Shipped();
        rest.erase(key);
        // The dump starts with a brace, which substr(1) cuts off so that the new member can go in
        // front, as in {"LadderWidth": 1e400,"BotTemplate":... The text is joined by hand because
        // a JSON value could not hold 1e400 as a number.
        return "{" + member + "," + rest.dump().substr(1);
    };
    Json controlValue = Shipped();
    // dump() writes these control characters as JSON escapes, so the text is valid and the loader
    // gets the raw characters back. Its message has to show them escaped again.
    controlValue["LadderWidth"] = "\x1b[31mred\n";
    struct Case {
        const char* What;
        std::string Text;
        std::vector<std::string> Mentions;
    };
    // The fragments hold a backslash and a letter where the input had a control character, and
    // dots where a long key was cut. The nesting case opens 100000 brackets against a limit of 32
    // levels, so it has to be stopped by depth.
    const Case cases[] = {
        {"a number too large for a double", with("LadderWidth", "\"LadderWidth\": 1e400"), {"out of range"}},
        {"a nested huge number",
         with("LadderRange", "\"LadderRange\": {\"Min\": 5, \"Max\": -1e400}"),
         {"out of range"}},
        {"a huge whole number",
         with("BaseCylinderHeight", "\"BaseCylinderHeight\": 1e400"),
         {"out of range"}},
        {"a key with a newline and an escape",
         with("LadderWidth", "\"Ladder\\nWidth\\u001b[2J\": 1"),
         {"Ladder\\nWidth\\e[2J is not a field"}},
        {"a long key",
         with("LadderWidth", "\"" + std::string(500, 'k') + "\": 1"),
         {"kkk...", "is not a field"}},
        {"a string value with control characters", controlValue.dump(), {"LadderWidth is \"\\e[31mred\\n\""}},
        {"a repeated key with a newline", "{\"a\\nb\": 1, \"a\\nb\": 2}", {"a\\nb appears twice"}},
        {"deep nesting",
         with("LadderWidth", "\"LadderWidth\": " + std::string(100000, '[') + std::string(100000, ']')),
         {"nested more than 32 levels"}},
        {"a list of lists",
         with("LadderWidth", "\"LadderWidth\": [[1, 2], [3]]"),
         {"LadderWidth is an array of 2 items"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const DataConfigLoadResult result = ParseDataConfig(c.Text);
        EXPECT_TRUE(FailsNaming(result, c.Mentions));
        // No raw line break, carriage return, escape or bell may be left, so the message stays on
        // one line and cannot steer a terminal.
        EXPECT_EQ(result.Error.find_first_of("\n\r\x1b\x07"), std::string::npos) << result.Error;
        // The key of 500 letters alone would exceed this, so the bound holds only if long input is
        // cut.
        EXPECT_LT(result.Error.size(), 400u) << result.Error;
    }
}

TEST(DataConfigLoaderTest, TextThatIsNotJsonOrRepeatsAKeyIsRefused) {
    // Kept as text because a parsed object could not hold the same key twice.
    const std::string shipped = ReadText(ShippedPath);
    struct Case {
        std::string Text;
        std::vector<std::string> Mentions;
    };
    // The third case puts a member before the shipped ones, so LadderWidth occurs twice. A plain
    // parse would keep one of the values without a word, which is why repeats are expected as an
    // error, inside a range as well.
    const Case cases[] = {
        {"{\n  \"LadderWidth\": ,\n}", {"not valid JSON", "line 2"}},
        {"", {"not valid JSON"}},
        {"{\"LadderWidth\": 0.5, " + shipped.substr(shipped.find('{') + 1), {"LadderWidth appears twice"}},
        {"{\"LadderRange\": {\"Min\": 5, \"Min\": 6, \"Max\": 9}}", {"LadderRange.Min appears twice"}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(FailsNaming(ParseDataConfig(c.Text), c.Mentions));
    }
}

TEST(DataConfigLoaderTest, RegisteringLogsOneLineOnFailureAndStoresTheAssetAsDataOnSuccess) {
    // The catalogue is shared by the whole process, so it is emptied before the test and again at
    // the end; otherwise an asset from elsewhere could satisfy or spoil the checks.
    ResourceCatalogue::Reset();
    {
        // Each block has its own capture, so the error logged here does not count against the
        // success case below.
        LogCapture log;
        EXPECT_FALSE(RegisterDataConfig("/no/such/folder/Data.json"));
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].Level, LogLevel::Error);
        EXPECT_NE(log.Entries()[0].Text.find("/no/such/folder/Data.json: cannot be read"), std::string::npos)
            << log.Entries()[0].Text;
        // The failed call must leave nothing behind under the name the game loads.
        EXPECT_EQ(ResourceCatalogue::Load<DataConfigAsset>("Data"), nullptr);
    }
    {
        LogCapture log;
        EXPECT_TRUE(RegisterDataConfig(ShippedPath));
        // Success is silent, so any line in the log fails the test.
        EXPECT_TRUE(log.Entries().empty());
        const auto asset = ResourceCatalogue::Load<DataConfigAsset>("Data");
        ASSERT_TRUE(asset);
        EXPECT_EQ(asset->BotTemplate, "Bot");
    }
    ResourceCatalogue::Reset();
}

}  // namespace
