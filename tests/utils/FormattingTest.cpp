/*
 * Pins the exact text that TimeUtils and CommonUtils give for durations, word forms and large
 * numbers, down to trailing dividers. Two tests share the humanizeCases table, one under the
 * locale in force and one under a global locale with a decimal comma, so a new row is checked both
 * ways. The global locale is state of the whole process, so the test that replaces it puts it back
 * before it asserts anything.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <locale>
#include <sstream>
#include <string>

#include "game/PlayerResourceType.h"
#include "utils/CommonUtils.h"
#include "utils/TimeUtils.h"

namespace {

TEST(TimeUtilsTest, FormatTime) {
    struct Case {
        int Seconds;
        int MaxParts;
        bool Names;
        const char* Divider;
        const char* Expected;
    };
    // 3725 s is 1 h, 2 min and 5 s; without names the parts after the first are padded to two
    // digits. -1 sets no limit on the parts. A limit that cuts parts off leaves the divider at the
    // end, as in "1:02:", and a limit of 0 leaves nothing.
    const Case cases[] = {
        {59, -1, false, ":", "59"},
        {3725, -1, false, ":", "1:02:05"},
        {3600, -1, false, ":", "1:00:00"},
        {61, -1, false, ":", "1:01"},
        {86400, -1, false, ":", "1:00:00:00"},
        {86400, -1, true, " ", "1 d 0 h 0 m 0 s"},
        {90061, 2, true, " ", "1 d 1 h "},
        {125, -1, true, " ", "2 m 5 s"},
        {3725, 2, false, ":", "1:02:"},
        {3725, 0, false, ":", ""},
        {90061, 0, true, " ", ""},
        {0, -1, false, ":", "Now"},
        {-30, 2, true, " ", "Now"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimeUtils::FormatTime(c.Seconds, c.MaxParts, c.Names, c.Divider), c.Expected)
            << c.Seconds << " s, " << c.MaxParts << " parts, names " << c.Names;
    }
}

TEST(TimeUtilsTest, CompactFormatTime) {
    struct Case {
        int Seconds;
        const char* Expected;
    };
    // Below an hour the text is minutes and seconds, 754 = 12 × 60 + 34; from 3600 it is hours and
    // minutes, 7260 = 2 × 3600 + 60. Past a day, 90000 leaves the day count and a space.
    const Case cases[] = {
        {45, "00:45"},   {754, "12:34"},   {7260, "02:01"},        {90000, "1 "},           {3599, "59:59"},
        {3600, "01:00"}, {86399, "23:59"}, {0, "Title_right_now"}, {-1, "Title_right_now"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimeUtils::CompactFormatTime(c.Seconds), c.Expected) << c.Seconds;
    }
}

TEST(TimeUtilsTest, MorfValueChoosesOneFewOrMany) {
    struct Case {
        int Value;
        const char* Expected;
    };
    // The last digit decides, 1 for "one" and 2 to 4 for "few", except that 11, 12, 14 and 111
    // take "many" in spite of theirs. The negative rows take "many" too.
    const Case cases[] = {
        {1, "one"},   {2, "few"},    {5, "many"},  {11, "many"}, {12, "many"}, {21, "one"},
        {22, "few"},  {25, "many"},  {0, "many"},  {4, "few"},   {14, "many"}, {20, "many"},
        {101, "one"}, {111, "many"}, {-1, "many"}, {-2, "many"},
    };
    for (const Case& c : cases) {
        // The forms are passed as many, one, few, which is not the order in the test's name.
        EXPECT_EQ(TimeUtils::MorfValue(c.Value, "many", "one", "few"), c.Expected) << c.Value;
    }
}

struct HumanizeCase {
    std::int64_t Number;
    const char* Expected;
};
// The suffix follows the size before rounding, so 999950 becomes "1000K" and not "1M". B is the
// largest suffix, however long the number in front of it grows.
const HumanizeCase humanizeCases[] = {
    {950, "950"},
    {1260, "1.3K"},
    {15000, "15K"},
    {2500000, "2.5M"},
    {3000000000, "3B"},
    {999, "999"},
    {1000, "1K"},
    {0, "0"},
    // Halves round up in decimal: 1.15 has no exact binary form and must not fall to 1.1.
    {1250, "1.3K"},
    {1150, "1.2K"},
    {1049, "1K"},
    {999949, "999.9K"},
    {999950, "1000K"},
    {999999999, "1000M"},
    {std::numeric_limits<std::int64_t>::max(), "9223372036.9B"},
    {-5, "-5"},
    {-1234567, "-1.234.567"},
    {std::numeric_limits<std::int64_t>::min(), "-9.223.372.036.854.775.808"},
};

TEST(CommonUtilsHumanizeTest, ToHumanizeString) {
    for (const HumanizeCase& c : humanizeCases) {
        EXPECT_EQ(CommonUtils::ToHumanizeString(c.Number), c.Expected) << c.Number;
        EXPECT_EQ(CommonUtils::ToStringHumanize(c.Number), c.Expected) << c.Number;
    }
}

TEST(CommonUtilsHumanizeTest, IntAndResourceFormsGiveTheSameText) {
    const int counts[] = {0, 999, 1260, 2500000, std::numeric_limits<int>::max(), -1234567};
    for (int count : counts) {
        // The 64-bit form supplies the expected text, so the loop compares the forms with one
        // another. The literal after it anchors them: 2147483647 is about 2.147 billion.
        const std::string expected = CommonUtils::ToHumanizeString(count);
        EXPECT_EQ(CommonUtils::ToStringHumanize(count), expected);
        EXPECT_EQ(CommonUtils::GetHumanizeString(PlayerResourceType{ResourceType::Coins, count}), expected);
    }
    EXPECT_EQ(CommonUtils::ToStringHumanize(std::numeric_limits<int>::max()), "2.1B");
}

// A culture that writes a comma as the decimal mark and a point between thousands.
struct CommaDecimals : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The characters are group sizes, not digits: the value 3 means groups of three, and the last
    // size repeats.
    std::string do_grouping() const override { return "\3"; }
};

TEST(CommonUtilsHumanizeTest, NoCommaWhateverTheGlobalLocale) {
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
    // A stream takes the global locale at construction, so the probe has to be created after the
    // switch.
    std::ostringstream probe;
    probe << 2.5;
    const std::string probed = probe.str();
    std::string results[std::size(humanizeCases)];
    for (std::size_t i = 0; i < std::size(humanizeCases); ++i) {
        results[i] = CommonUtils::ToHumanizeString(humanizeCases[i].Number);
    }
    // Restored before the first ASSERT, which returns from the test on failure and would otherwise
    // leave the comma locale to later tests.
    std::locale::global(previous);

    ASSERT_EQ(probed, "2,5") << "the comma locale did not take effect";
    for (std::size_t i = 0; i < std::size(humanizeCases); ++i) {
        EXPECT_EQ(results[i], humanizeCases[i].Expected) << humanizeCases[i].Number;
    }
}

}  // namespace
