/*
 * Checks how save records become JSON and come back: the exact text written, what a parse accepts,
 * and what it refuses with an error that names the cause. Parse fills a target record and an error
 * string, so the tests look at those as well as at its result. It checks keys, value types and the
 * 32-bit range; pulling a readable player record back to values the game can reach is a separate
 * step, BringIntoRange, which lists what it changed. Player tests that need valid text to alter
 * take it from Sample.
 */
#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

#include "game/SaveRecords.h"

namespace {

// The numbers all differ, so two fields swapped while writing or reading show up at once. The
// second amount is negative to prove that the sign survives the round trip, which is also why this
// record does not pass BringIntoRange unchanged.
PlayerSaveDataObject Sample() {
    PlayerSaveDataObject record;
    record.TutorialLevel = 1;
    record.TutorialStage = 2;
    record.CurrentLevel = 3;
    record.CurrentMaxLadders = 4;
    record.CurrentPoints = 5;
    record.CurrentRating = 6;
    record.LadderCount = 7;
    record.LadderHeightSegments = 8;
    record.BotsCount = 9;
    record.DifficultyLevel = 10;
    record.IsPreviewGameLose = true;
    record.Resources = {{ResourceType::Coins, 11}, {ResourceType::CURRENCY, -12}};
    return record;
}

// The comparison covers the whole text, so renaming a key, reordering fields or changing the
// indent fails here. It also fixes the numbers stored for currencies: Coins is written as 2 and
// CURRENCY as 1, and renumbering them would change the meaning of files already saved.
TEST(SaveRecordsTest, PlayerRecordIsWrittenIndentedWithKeysInFieldOrder) {
    EXPECT_EQ(Sample().ToJson(), R"({
    "TutorialLevel": 1,
    "TutorialStage": 2,
    "CurrentLevel": 3,
    "CurrentMaxLadders": 4,
    "CurrentPoints": 5,
    "CurrentRating": 6,
    "LadderCount": 7,
    "LadderHeightSegments": 8,
    "BotsCount": 9,
    "DifficultyLevel": 10,
    "IsPreviewGameLose": true,
    "Resources": [
        {
            "Type": 2,
            "Count": 11
        },
        {
            "Type": 1,
            "Count": -12
        }
    ]
})");
    // An empty list stays on one line as [] instead of opening an indented block.
    EXPECT_TRUE(PlayerSaveDataObject{}.ToJson().ends_with("\"Resources\": []\n}"))
        << PlayerSaveDataObject{}.ToJson();
}

// Sets just the three switches and leaves the other settings at their defaults, so a comparison
// with the result also checks those defaults.
GameSettingsDataObject Switches(bool music, bool sounds, bool vibration) {
    GameSettingsDataObject settings;
    settings.EnableMusic = music;
    settings.EnableSounds = sounds;
    settings.EnableVibration = vibration;
    return settings;
}

TEST(SaveRecordsTest, RecordsReadBackWhatTheyWrite) {
    PlayerSaveDataObject player;
    std::string error;
    ASSERT_TRUE(PlayerSaveDataObject::Parse(Sample().ToJson(), player, error)) << error;
    EXPECT_EQ(player, Sample());

    GameSettingsDataObject settings = Switches(true, false, true);
    // The target starts with each switch opposite to the source, so a switch that Parse failed to
    // write would show as a difference.
    GameSettingsDataObject read = Switches(false, true, false);
    ASSERT_TRUE(GameSettingsDataObject::Parse(settings.ToJson(), read, error)) << error;
    EXPECT_EQ(read, settings);
    // The default settings written out in full: a new setting or a changed default has to be
    // entered here too.
    EXPECT_EQ(GameSettingsDataObject{}.ToJson(), R"({
    "EnableMusic": true,
    "EnableSounds": true,
    "EnableVibration": true,
    "LeftHanded": false,
    "ReducedMotion": false,
    "LargeText": false,
    "Ghost": true,
    "Language": "",
    "WindowWidth": 0,
    "WindowHeight": 0,
    "Controls": []
})");
    // Covers the settings that Switches leaves alone, with values unlike the defaults printed
    // above. The second control has two keys and an empty last list, so lists of different
    // lengths, including none, must survive the round trip.
    GameSettingsDataObject comfort;
    comfort.LeftHanded = true;
    comfort.ReducedMotion = true;
    comfort.LargeText = true;
    comfort.Ghost = false;
    comfort.Language = "pt_BR";
    comfort.WindowWidth = 1280;
    comfort.WindowHeight = 720;
    comfort.Controls = {{"Up", {"I"}, {"dpup"}}, {"Pause", {"P", "Escape"}, {}}};
    ASSERT_TRUE(GameSettingsDataObject::Parse(comfort.ToJson(), read, error)) << error;
    EXPECT_EQ(read, comfort);
}

TEST(SaveRecordsTest, OlderSettingsWithoutTheComfortKeysReadAsDefaults) {
    GameSettingsDataObject read;
    // The target is filled with values other than the defaults before parsing. A key absent from
    // the text must therefore be set back to its default, not left as it was.
    read.LeftHanded = read.ReducedMotion = read.LargeText = true;
    // A file from before the ghost setting: the ghost is on.
    read.Ghost = false;
    read.Language = "ru";
    std::string error;
    ASSERT_TRUE(GameSettingsDataObject::Parse(
        R"({"EnableMusic": false, "EnableSounds": true, "EnableVibration": false})", read, error))
        << error;
    EXPECT_EQ(read, Switches(false, true, false)) << "the language follows the system again";
    // Present, a new key must still be a switch.
    EXPECT_FALSE(GameSettingsDataObject::Parse(
        R"({"EnableMusic": true, "EnableSounds": true, "EnableVibration": true, "LeftHanded": 1})", read,
        error));
    // The settings screen or a log can point to the wrong entry because the refusal carries the
    // key's name.
    EXPECT_NE(error.find("LeftHanded"), std::string::npos) << error;
    // Controls are a list of actions with short printable key names.
    for (const char* controls : {R"("Controls": {"Up": ["I"]})", R"("Controls": [{"Keys": ["I"]}])",
                                 R"("Controls": [{"Action": "Up", "Keys": "I"}])",
                                 R"("Controls": [{"Action": "Up", "Keys": ["\u001b[31m"]}])",
                                 R"("Controls": [{"Action": "Up", "Keys": ["A", "B", "C", "D", "E"]}])"}) {
        // In turn: an object in place of the list, an entry without an action, keys given as plain
        // text, a key name holding a control character, and five keys for one action. Each of them
        // refuses the whole settings text, not just the one entry.
        EXPECT_FALSE(GameSettingsDataObject::Parse(
            std::string(R"({"EnableMusic": true, "EnableSounds": true, "EnableVibration": true, )") +
                controls + "}",
            read, error))
            << controls;
        EXPECT_NE(error.find("Controls"), std::string::npos) << error;
    }
    // A window size outside the sides a window may have, or with one side alone, is no size.
    for (const char* sides : {R"("WindowWidth": 100, "WindowHeight": 720)", R"("WindowWidth": 1280)",
                              R"("WindowWidth": 18446744073709551615, "WindowHeight": 720)",
                              R"("WindowWidth": -1280, "WindowHeight": 720)"}) {
        // Unlike bad controls, a bad window size does not refuse the file: the other settings are
        // kept and both sides become 0. One bad side is enough, so 100 by 720 loses its valid
        // height as well. The 20-digit number is the largest unsigned 64-bit value, which would
        // turn into -1 if it were narrowed without a check.
        ASSERT_TRUE(GameSettingsDataObject::Parse(
            std::string(R"({"EnableMusic": true, "EnableSounds": true, "EnableVibration": true, )") + sides +
                "}",
            read, error))
            << sides << ": " << error;
        EXPECT_EQ(read.WindowWidth, 0) << sides;
        EXPECT_EQ(read.WindowHeight, 0) << sides;
    }
    // A language is a short code: a number, a path or a long text is not one.
    for (const char* language : {"1", "\"../../etc\"", "\"ru ru\"", "\"abcdefghijklmnopq\""}) {
        // The last text has 17 letters and fails by its length alone, while the third fails
        // because of the space. A code with an underscore, such as pt_BR, is accepted in the round
        // trip above.
        EXPECT_FALSE(GameSettingsDataObject::Parse(
            std::string(
                R"({"EnableMusic": true, "EnableSounds": true, "EnableVibration": true, "Language": )") +
                language + "}",
            read, error))
            << language;
        EXPECT_NE(error.find("Language"), std::string::npos) << error;
    }
}

TEST(SaveRecordsTest, AnyKeyOrderAndUnknownKeysAreAccepted) {
    // The keys run in reverse of the written order, also inside the resource entry, and "Future"
    // holds a nested object that must be skipped whole.
    const char* json = R"({"Resources":[{"Count":3,"Type":1}],"IsPreviewGameLose":false,"Future":{"x":1},
        "DifficultyLevel":0,"BotsCount":2,"LadderHeightSegments":0,"LadderCount":0,"CurrentRating":-5,
        "CurrentPoints":0,"CurrentMaxLadders":9,"CurrentLevel":2147483647,"TutorialStage":0,"TutorialLevel":0})";
    PlayerSaveDataObject record;
    std::string error;
    ASSERT_TRUE(PlayerSaveDataObject::Parse(json, record, error)) << error;
    // The largest 32-bit number passes here although it is above MaxAmount, because Parse does not
    // apply the limits of the game; BringIntoRange does.
    EXPECT_EQ(record.CurrentLevel, 2147483647);
    EXPECT_EQ(record.CurrentRating, -5);
    EXPECT_EQ(record.BotsCount, 2);
    EXPECT_EQ(record.Resources, (std::vector<PlayerResourceType>{{ResourceType::CURRENCY, 3}}));
}

// One change to a valid record per case; the error must name what is wrong and leave the target alone.
TEST(SaveRecordsTest, TextThatIsNotAPlayerRecordIsRefusedNamingTheCause) {
    // From is looked up in the sample's text and replaced by To; Fragment must then occur in the
    // error.
    struct Case {
        std::string From;
        std::string To;
        std::string Fragment;
    };
    // The limits are tested one step outside: 2147483648 and -2147483649 are the first values that
    // do not fit in 32 bits. 1e400 is too large even for a double, so it fails as a number before
    // any field is checked. Cases that remove a key take one comma with it, so the text stays
    // valid JSON and the missing key is the cause found.
    const std::vector<Case> cases = {
        {"\"CurrentLevel\": 3,", "", "\"CurrentLevel\" is missing"},
        {"\"CurrentLevel\": 3", "\"CurrentLevel\": \"3\"", "\"CurrentLevel\" is not a whole number"},
        {"\"CurrentLevel\": 3", "\"CurrentLevel\": 3.5", "\"CurrentLevel\" is not a whole number"},
        {"\"CurrentLevel\": 3", "\"CurrentLevel\": null", "\"CurrentLevel\" is not a whole number"},
        {"\"CurrentLevel\": 3", "\"CurrentLevel\": 2147483648", "out of the 32-bit range"},
        {"\"CurrentLevel\": 3", "\"CurrentLevel\": -2147483649", "out of the 32-bit range"},
        {"\"CurrentLevel\": 3", "\"CurrentLevel\": 18446744073709551615", "out of the 32-bit range"},
        {"\"IsPreviewGameLose\": true", "\"IsPreviewGameLose\": 1",
         "\"IsPreviewGameLose\" is not true or false"},
        {"\"Type\": 2", "\"Type\": \"Coins\"", "Resources[0]: \"Type\" is not a whole number"},
        {"\"CurrentLevel\": 3", "\"CurrentLevel\": 1e400", "a number is out of range"},
        {"\"Count\": 11", "\"Count\": -1e400", "a number is out of range"},
        {",\n            \"Count\": 11", "", "Resources[0]: key \"Count\" is missing"},
        {"\"Resources\": [", "\"Resources\": [7, ", "Resources[0]: not an object"},
        {"\"TutorialLevel\": 1", "\"TutorialLevel\": 1 1", "not JSON (syntax error at byte"},
    };
    for (const Case& c : cases) {
        std::string json = Sample().ToJson();
        const size_t at = json.find(c.From);
        // If the written format changes, the search text may no longer occur; stopping here tells
        // that apart from a parse that accepted bad text.
        ASSERT_NE(at, std::string::npos) << c.From;
        json.replace(at, c.From.size(), c.To);

        PlayerSaveDataObject record;
        std::string error;
        EXPECT_FALSE(PlayerSaveDataObject::Parse(json, record, error)) << c.To;
        EXPECT_NE(error.find(c.Fragment), std::string::npos) << "\"" << error << "\" for " << c.To;
        // The target still equals a fresh record, so a failure late in the text, such as one in
        // Resources, leaves no earlier fields half filled in.
        EXPECT_EQ(record, PlayerSaveDataObject{}) << c.To;
    }
}

TEST(SaveRecordsTest, ACurrencyTheEnumerationDoesNotNameIsRead) {
    std::string json = Sample().ToJson();
    // The 9 is the length of the text "Type": 2 with its quotes, and the first match is the Coins
    // entry.
    json.replace(json.find("\"Type\": 2"), 9, "\"Type\": 7");
    PlayerSaveDataObject record;
    std::string error;
    ASSERT_TRUE(PlayerSaveDataObject::Parse(json, record, error)) << error;
    ASSERT_FALSE(record.Resources.empty());
    EXPECT_EQ(static_cast<int>(record.Resources[0].Type), 7);
    // The unnamed number is written out again as well, so loading and saving does not lose an
    // amount of a currency that this enumeration does not know.
    EXPECT_NE(record.ToJson().find("\"Type\": 7"), std::string::npos);
}

TEST(SaveRecordsTest, ValuesTheGameCannotReachAreBroughtIntoRangeNamingEachField) {
    // Break damages one copy of a valid record and Expect writes the wanted result into another.
    // Fields must match the returned list exactly, in order, so a repair that goes unreported or a
    // report without a repair fails too.
    struct Case {
        const char* What;
        std::function<void(PlayerSaveDataObject&)> Break;
        std::function<void(PlayerSaveDataObject&)> Expect;
        std::vector<std::string> Fields;
    };
    const Case cases[] = {
        {"negative difficulty",
         [](auto& r) { r.DifficultyLevel = -4; },
         [](auto& r) { r.DifficultyLevel = 0; },
         {"DifficultyLevel (set to 0)"}},
        {"difficulty past the cap",
         [](auto& r) { r.DifficultyLevel = 268435449; },
         [](auto& r) { r.DifficultyLevel = 20; },
         {"DifficultyLevel (set to 20)"}},
        {"level below 1",
         [](auto& r) { r.CurrentLevel = 0; },
         [](auto& r) { r.CurrentLevel = 1; },
         {"CurrentLevel (set to 1)"}},
        {"negative points and capacity",
         [](auto& r) {
             // The reports follow the order of the fields in the record, so the capacity comes
             // before the points although the points are broken first.
             r.CurrentPoints = -1;
             r.CurrentMaxLadders = -9;
         },
         [](auto& r) {
             r.CurrentPoints = 0;
             r.CurrentMaxLadders = 0;
         },
         {"CurrentMaxLadders (set to 0)", "CurrentPoints (set to 0)"}},
        {"negative tutorial",
         [](auto& r) { r.TutorialStage = -2; },
         [](auto& r) { r.TutorialStage = 0; },
         {"TutorialStage (set to 0)"}},
        {"negative coins",
         [](auto& r) {
             r.Resources = {{ResourceType::Coins, -50}, {ResourceType::CURRENCY, 3}};
         },
         [](auto& r) {
             r.Resources = {{ResourceType::Coins, 0}, {ResourceType::CURRENCY, 3}};
         },
         {"Resources[0].Count (set to 0)"}},
        {"a currency twice",
         [](auto& r) {
             // The first amount of a currency wins: 5 stays, 9 is dropped and not added. The index
             // in the report is the position before the removal, here 2.
             r.Resources = {{ResourceType::Coins, 5}, {ResourceType::CURRENCY, 3}, {ResourceType::Coins, 9}};
         },
         [](auto& r) {
             r.Resources = {{ResourceType::Coins, 5}, {ResourceType::CURRENCY, 3}};
         },
         {"Resources[2] (a second amount of one currency, dropped)"}},
        {"amounts at the 32-bit edge",
         [](auto& r) {
             // Values that fit in 32 bits are still cut to 1000000000, which leaves room for
             // additions: even two such amounts sum to 2000000000, below the 2147483647 limit. The
             // rating may be negative, so it is limited on both sides, whereas negative points
             // become 0.
             r.CurrentPoints = 2147483647;
             r.CurrentLevel = 2147483600;
             r.CurrentMaxLadders = 2147483000;
             r.CurrentRating = -2147483648;
             r.Resources = {{ResourceType::Coins, 2147483647}, {ResourceType::CURRENCY, 12}};
         },
         [](auto& r) {
             r.CurrentPoints = PlayerSaveDataObject::MaxAmount;
             r.CurrentLevel = PlayerSaveDataObject::MaxAmount;
             r.CurrentMaxLadders = PlayerSaveDataObject::MaxAmount;
             r.CurrentRating = -PlayerSaveDataObject::MaxAmount;
             r.Resources = {{ResourceType::Coins, PlayerSaveDataObject::MaxAmount},
                            {ResourceType::CURRENCY, 12}};
         },
         {"CurrentLevel (set to 1000000000)", "CurrentMaxLadders (set to 1000000000)",
          "CurrentPoints (set to 1000000000)", "CurrentRating (set to -1000000000)",
          "Resources[0].Count (set to 1000000000)"}},
        {"nothing wrong", [](auto&) {}, [](auto&) {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // The sample's negative amount is there to test the round trip; here every base value is valid.
        PlayerSaveDataObject valid = Sample();
        // Left at -12, this amount would be set to 0 and add a report of its own to the cases that
        // keep it.
        valid.Resources[1].Count = 12;
        PlayerSaveDataObject record = valid;
        c.Break(record);
        PlayerSaveDataObject expected = valid;
        c.Expect(expected);
        // The argument is the highest difficulty allowed, which is why the case past the cap ends
        // at 20.
        EXPECT_EQ(record.BringIntoRange(20), c.Fields);
        EXPECT_EQ(record, expected);
    }
}

TEST(SaveRecordsTest, OnlyAJsonObjectCanBeARecord) {
    // Empty text and two objects in a row are not valid JSON documents; the other texts are valid
    // JSON but not objects, and must be refused just the same.
    for (const char* json : {"", "[]", "1", "\"text\"", "null", "{} {}"}) {
        GameSettingsDataObject record;
        std::string error;
        EXPECT_FALSE(GameSettingsDataObject::Parse(json, record, error)) << json;
        EXPECT_FALSE(error.empty()) << json;
    }
}

TEST(SaveRecordsTest, ParseErrorsNeverEchoTheText) {
    PlayerSaveDataObject record;
    std::string error;
    // The unquoted word is a syntax error, the kind of failure where a parser's own message often
    // quotes the input. The error may end up in a log, so the content of the save must stay out of
    // it.
    EXPECT_FALSE(PlayerSaveDataObject::Parse(R"({"TutorialLevel": secret-words})", record, error));
    EXPECT_EQ(error.find("secret"), std::string::npos) << error;
}

TEST(SaveRecordsTest, BaseDataReadsItsTwoKeys) {
    BaseDataObject data;
    std::string error;
    ASSERT_TRUE(BaseDataObject::Parse(R"({"ResourceAvailableAtNewGame": [{"Type": 2, "Count": 5}],
                                         "MaxTutorialLevel": 3})",
                                      data, error))
        << error;
    EXPECT_EQ(data.MaxTutorialLevel, 3);
    EXPECT_EQ(data.ResourceAvailableAtNewGame, (std::vector<PlayerResourceType>{{ResourceType::Coins, 5}}));
    // Both keys are required: an empty resource list is given here, so the missing tutorial level
    // is the cause the error has to name.
    EXPECT_FALSE(BaseDataObject::Parse(R"({"ResourceAvailableAtNewGame": []})", data, error));
    EXPECT_NE(error.find("MaxTutorialLevel"), std::string::npos) << error;
}

}  // namespace
