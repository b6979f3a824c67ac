/*
 * Checks the string table through its public static calls: lookup and formatting in English,
 * placeholder scanning, refusal of malformed tables, fallback from a partial translation, and
 * language choice. The table is process-wide state, so the fixture resets it before and after each
 * test. It also diverts the log into a vector, which lets tests assert how many warnings or errors
 * a call produced.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "utils/StringTable.h"

namespace {

class StringTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        StringTable::Reset();
        // The sink captures this, so TearDown has to put the previous one back before the fixture
        // is destroyed; a later log call would otherwise reach a dead object.
        previous = Log::SetSink([this](LogLevel level, std::string_view text) {
            // Info lines are dropped, so a count of lines reflects the other levels alone.
            if (level != LogLevel::Info) {
                lines.emplace_back(text);
            }
        });
    }
    void TearDown() override {
        Log::SetSink(previous);
        StringTable::Reset();
    }

    Log::Sink previous;
    std::vector<std::string> lines;
};

TEST_F(StringTableTest, EnglishHoldsTheGameTextsAsTheyStand) {
    EXPECT_EQ(StringTable::Code(), "en");
    EXPECT_EQ(StringTable::Format("ClimbPlace", {"2"}), "You are in 2 place!");
    EXPECT_EQ(StringTable::Get("Incredible"), "Incredible!");
    EXPECT_EQ(StringTable::Get("ReallyGood"), "Really Good!");
    EXPECT_EQ(StringTable::Get("YouCanBetter"), "You can better!");
    EXPECT_EQ(StringTable::Get("You"), "You");
    EXPECT_EQ(StringTable::Get("TapToPlay"), "TAP TO PLAY");
    EXPECT_TRUE(lines.empty());
}

TEST_F(StringTableTest, PlaceholdersAreFilledWhereverTheTextPutsThem) {
    struct Case {
        const char* Text;
        std::vector<int> Named;
        const char* Filled;
    };
    // With two arguments, {2} has no value and stays as written, yet Placeholders still reports
    // it.
    const Case cases[] = {
        {"{0} of {1}", {0, 1}, "a of b"}, {"{1}: {0}", {0, 1}, "b: a"},   {"{0} and {0}", {0}, "a and a"},
        {"{2} stays", {2}, "{2} stays"},  {"{x} {} {0", {}, "{x} {} {0"}, {"", {}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StringTable::Placeholders(c.Text), c.Named) << c.Text;
        EXPECT_EQ(StringTable::Fill(c.Text, {"a", "b"}), c.Filled) << c.Text;
    }
}

TEST_F(StringTableTest, TablesThatAreNotOneObjectOfTextsAreRefusedWithTheCause) {
    struct Case {
        const char* Json;
        const char* Cause;
    };
    // The number 4 is valid JSON, so that case passes the parser and fails the later check on
    // values; the doubly nested object is stopped during parsing.
    const Case cases[] = {
        {"", "not JSON"},
        {"[\"Place\"]", "not a JSON object"},
        {R"({"Place": 4})", "\"Place\" is not a string"},
        {R"({"Place": {"x": {"y": "z"}}})", "nested"},
        {R"({"Place": "Место",})", "not JSON"},
    };
    for (const Case& c : cases) {
        StringTable::Entries entries{{"kept", "yes"}};
        std::string error;
        EXPECT_FALSE(StringTable::Parse(c.Json, entries, error)) << c.Json;
        EXPECT_NE(error.find(c.Cause), std::string::npos) << c.Json << ": " << error;
        EXPECT_EQ(entries.size(), 1u) << "a refused table changes nothing";
    }
}

TEST_F(StringTableTest, AKeyTheTableLacksOrWordsWithOtherPlaceholdersShowsInEnglishWithOneWarning) {
    const int before = StringTable::Generation();
    // Two entries fit English, ClimbPlace names {1} where English names {0}, and NoSuchKey is
    // unknown, so one warning has to carry both the fallback and the ignored part.
    StringTable::Use("ru", {{"Place", "Место"},
                            {"ClimbPlace", "Вы на {1} месте!"},
                            {"Level", "УРОВЕНЬ {0}"},
                            {"NoSuchKey", "x"}});
    EXPECT_GT(StringTable::Generation(), before);
    EXPECT_EQ(StringTable::Code(), "ru");
    EXPECT_EQ(StringTable::Get("Place"), "Место");
    EXPECT_EQ(StringTable::Format("Level", {"3"}), "УРОВЕНЬ 3");
    EXPECT_EQ(StringTable::Get("Coins"), "Coins") << "missing: English";
    EXPECT_EQ(StringTable::Format("ClimbPlace", {"2"}), "You are in 2 place!")
        << "wrong placeholder: English";
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"ru\" table lacks"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("ignored"), std::string::npos) << lines[0];
    // Looking the missing texts up again warns no more.
    StringTable::Get("Coins");
    StringTable::Get("Coins");
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(StringTableTest, AnUnknownKeyIsShownAsItselfAndLoggedOnce) {
    EXPECT_EQ(StringTable::Get("NotAKey"), "NotAKey");
    EXPECT_EQ(StringTable::Get("NotAKey"), "NotAKey");
    // The first lookup stores the key among the unknown ones; the second finds it there and logs
    // nothing.
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(StringTableTest, TheFirstPreferredLanguageWithATableIsChosen) {
    struct Case {
        std::vector<std::string> Preferred;
        const char* Chosen;
    };
    const std::vector<std::string> available = {"en", "ru"};
    // Order of preference beats order of availability: de has no table, so en_US wins over ru. The
    // language part must match whole, so rus does not select ru.
    const Case cases[] = {
        {{"ru_RU"}, "ru"}, {{"de_DE", "RU"}, "ru"},
        {{"ru-UA"}, "ru"}, {{"de", "en_US", "ru"}, "en"},
        {{"fr"}, "en"},    {{}, "en"},
        {{""}, "en"},      {{"rus"}, "en"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StringTable::Choose(c.Preferred, available), c.Chosen)
            << (c.Preferred.empty() ? std::string("none") : c.Preferred.front());
    }
}

}  // namespace
