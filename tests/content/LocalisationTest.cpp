/*
 * Checks the translation tables from the files on disk to the text a lookup returns. The tests
 * register a folder of tables, choose a language by setting or by the system's list, and read the
 * result through StringTable. Tables, locale source and log sink are shared static state, so the
 * fixture resets them around every test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/Localisation.h"
#include "platform/core/Log.h"
#include "platform/device/SystemLocale.h"
#include "platform/scene/ResourceCatalogue.h"
#include "platform/ui/UIAtlas.h"
#include "utils/StringTable.h"

namespace {

namespace fs = std::filesystem;

class LocalisationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResourceCatalogue::Reset();
        StringTable::Reset();
        SystemLocale::Reset();
        previous = Log::SetSink([this](LogLevel level, std::string_view text) {
            // Info lines are dropped, so an empty list means that nothing was logged as a warning
            // or worse.
            if (level != LogLevel::Info) {
                lines.emplace_back(text);
            }
        });
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture and must be taken out before the fixture is
        // destroyed.
        Log::SetSink(previous);
        SystemLocale::Reset();
        StringTable::Reset();
        ResourceCatalogue::Reset();
    }

    Log::Sink previous;
    std::vector<std::string> lines;
};

TEST_F(LocalisationTest, TheShippedTranslationHasEveryTextWithItsPlaceholdersInGlyphsTheFontAtlasHolds) {
    Localisation::RegisterTables(RUNGWAY_ASSETS_DIR);
    // The message is evaluated only when the check fails, and then the list has a first line to
    // show.
    EXPECT_TRUE(lines.empty()) << lines.front();
    ASSERT_EQ(Localisation::Available(), (std::vector<std::string>{"en", "ru"}));
    const std::string* text = ResourceCatalogue::LoadText("Strings/ru");
    ASSERT_NE(text, nullptr);
    StringTable::Entries ru;
    std::string error;
    ASSERT_TRUE(StringTable::Parse(*text, ru, error)) << error;
    const std::vector<char32_t> atlas = UIAtlas::CodePoints();
    int cyrillic = 0;
    for (const auto& [key, english] : StringTable::English()) {
        const auto it = ru.find(key);
        ASSERT_NE(it, ru.end()) << key;
        EXPECT_EQ(StringTable::Placeholders(it->second), StringTable::Placeholders(english)) << key;
        for (const char32_t c : UIAtlas::DecodeUtf8(it->second)) {
            // The binary search relies on the atlas listing its code points in ascending order.
            EXPECT_TRUE(std::binary_search(atlas.begin(), atlas.end(), c))
                << key << ": U+" << std::hex << static_cast<int>(c) << " is not in the atlas";
            // Counts letters from U+0400 to U+045F; more than 100 in all shows that the table
            // holds Russian and not copied English.
            cyrillic += c >= 0x400 && c < 0x460 ? 1 : 0;
        }
    }
    // The loop found every English key in the translation, so equal sizes mean that the two sets
    // of keys are the same.
    EXPECT_EQ(ru.size(), StringTable::English().size()) << "no key English lacks";
    EXPECT_GT(cyrillic, 100);
    EXPECT_EQ(Localisation::DisplayName("ru"), "Русский");
    EXPECT_EQ(Localisation::DisplayName("en"), "English");
}

TEST_F(LocalisationTest, TheSettingOverridesTheSystemsLanguageAndEmptyFollowsIt) {
    Localisation::RegisterTables(RUNGWAY_ASSETS_DIR);
    SystemLocale::SetSource([] { return std::vector<std::string>{"de_AT", "ru_RU", "en_GB"}; });
    struct Case {
        const char* Setting;
        const char* Code;
        const char* Place;
    };
    // With an empty setting, de_AT has no table and is passed over, and ru_RU then selects "ru".
    // The unknown setting "fr" gives English and does not fall back to the system's list.
    const Case cases[] = {
        {"", "ru", "Место"}, {"en", "en", "Place"}, {"ru", "ru", "Место"}, {"fr", "en", "Place"}};
    for (const Case& c : cases) {
        Localisation::Apply(c.Setting);
        EXPECT_EQ(StringTable::Code(), c.Code) << c.Setting;
        EXPECT_EQ(StringTable::Get("Place"), c.Place) << c.Setting;
    }
    SystemLocale::Reset();
    Localisation::Apply("");
    EXPECT_EQ(StringTable::Code(), "en") << "no system languages: English";
}

TEST_F(LocalisationTest, ATableThatIsNotOneIsLeftOutWithOneWarningAndALackingOneShowsEnglish) {
    const fs::path folder = fs::path(::testing::TempDir()) / "rungway-strings";
    // A run that stopped at a failed ASSERT never reaches the removal at the end, so leftovers are
    // cleared first.
    fs::remove_all(folder);
    fs::create_directories(folder / "strings");
    // Three cases: a number where a text belongs, a good table lacking most keys, and a file name
    // with a space that cannot be a language code. Each stream is a temporary and closes at the
    // end of its statement, so the files are complete before they are read.
    std::ofstream(folder / "strings" / "de.json") << R"({"Place": 1})";
    std::ofstream(folder / "strings" / "pl.json") << R"({"Place": "Miejsce", "LanguageName": "Polski"})";
    std::ofstream(folder / "strings" / "x y.json") << R"({})";
    Localisation::RegisterTables(folder.string());
    EXPECT_EQ(Localisation::Available(), (std::vector<std::string>{"en", "pl"}));
    ASSERT_EQ(lines.size(), 2u);
    // Folder listings come in no fixed order, so the warnings are sorted before being checked by
    // position.
    std::sort(lines.begin(), lines.end());
    EXPECT_NE(lines[0].find("\"de\" texts are not offered"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("not named as a language code"), std::string::npos) << lines[1];
    // Clearing the list makes the count below cover the warnings from Apply and the lookups alone.
    lines.clear();
    Localisation::Apply("pl");
    EXPECT_EQ(StringTable::Get("Place"), "Miejsce");
    EXPECT_EQ(StringTable::Get("Coins"), "Coins");
    EXPECT_EQ(lines.size(), 1u) << "one warning for the table's missing texts";
    fs::remove_all(folder);
}

}  // namespace
