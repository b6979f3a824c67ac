/*
 * Holds the browser page's argument reader against the full command line parser, which serves as
 * the reference. Words that both accept go through both, and the resulting fields are compared;
 * words to be refused are checked for code 2 and a message of one line. A change to an option the
 * two share has to be made in both parsers to keep these tests passing.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/PageArguments.h"

namespace {

// Joins the words with single spaces, so that the trace names the failing case; an empty list
// gives an empty text.
std::string Words(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& w : words) {
        text += (text.empty() ? "" : " ") + w;
    }
    return text;
}

// The browser page's words read as the full command line reads them.
TEST(PageArgumentsTest, ThePagesWordsGiveWhatTheFullCommandLineGives) {
    // The empty row compares the defaults. The limits stand here too: 1000000 races, a difficulty
    // of 1000 and skills of 0 and 1 are taken, where 1000001, 1001 and 1.5 are refused in the next
    // test.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--assets", "/assets", "--data-dir", "/save"},
        {"--assets", "/assets", "--data-dir", "/save", "-v", "--seed", "42"},
        {"--assets=/assets", "--data-dir=/save", "--seed=18446744073709551615"},
        {"--assets", "/assets", "-vv"},
        {"-q", "--assets", "/a"},
        {"--log-level", "events"},
        {"--log-level=warning", "--seed", "0"},
        {"--assets", "/assets", "sim", "--races", "2", "--difficulty", "3", "--seed", "11"},
        {"--assets", "/assets", "sim", "--races", "5", "--skill", "0.25", "--seed", "1"},
        {"sim", "--campaign", "--races=1000000", "--skill=1"},
        {"sim", "--difficulty=1000", "--skill", "0", "--assets", "/late"},
    };
    for (const auto& words : cases) {
        SCOPED_TRACE(Words(words));
        CommandLine full;
        CommandLine page;
        std::ostringstream out, err, pageErr;
        ASSERT_FALSE(ParseCommandLine(words, full, out, err)) << err.str();
        ASSERT_FALSE(ParsePageArguments(words, page, pageErr)) << pageErr.str();
        // Only the fields listed here are compared, so an option added to the page's reader needs
        // its line here as well.
        EXPECT_EQ(page.Command, full.Command);
        EXPECT_EQ(page.LogLevel, full.LogLevel);
        EXPECT_EQ(page.AssetsDir, full.AssetsDir);
        EXPECT_EQ(page.DataDir, full.DataDir);
        EXPECT_EQ(page.Seed, full.Seed);
        EXPECT_EQ(page.SimRaces, full.SimRaces);
        EXPECT_EQ(page.SimDifficulty, full.SimDifficulty);
        EXPECT_EQ(page.SimCampaign, full.SimCampaign);
        EXPECT_FLOAT_EQ(page.SimSkill, full.SimSkill);
    }
}

// What the full command line refuses, the page's reader refuses too, with one line and code 2; so
// do the full line's other options, which the browser build leaves out.
TEST(PageArgumentsTest, BadOrForeignWordsAreOneLineAndExitCodeTwo) {
    // A nan compares false with both ends of a range, so a check that only asks for too small or
    // too large would let it through.
    const std::vector<std::vector<std::string>> refusedByBoth = {
        {"--seed", "-1"},
        {"--seed", "18446744073709551616"},
        {"--seed", "12x"},
        {"--seed"},
        {"--data-dir", ""},
        {"--assets="},
        {"--log-level", "loud"},
        {"-q", "-v"},
        {"sim", "--races", "0"},
        {"sim", "--races", "1000001"},
        {"sim", "--difficulty", "1001"},
        {"sim", "--skill", "1.5"},
        {"sim", "--skill", "nan"},
        {"sim", "--campaign", "--difficulty", "2"},
        {"--races", "2"},
        {"play"},
    };
    // Kept apart because these go to the page's reader only and are not run through the full
    // parser.
    const std::vector<std::vector<std::string>> leftOut = {
        {"--headless"},         {"--frames", "10"}, {"save", "show"},
        {"sim", "--jobs", "2"}, {"--help"},         {"sim", "sim"},
    };
    for (const auto& words : refusedByBoth) {
        SCOPED_TRACE(Words(words));
        CommandLine full;
        std::ostringstream out, err;
        EXPECT_EQ(ParseCommandLine(words, full, out, err), 2);
    }
    for (const auto* list : {&refusedByBoth, &leftOut}) {
        for (const auto& words : *list) {
            SCOPED_TRACE(Words(words));
            CommandLine page;
            std::ostringstream err;
            EXPECT_EQ(ParsePageArguments(words, page, err), 2);
            const std::string line = err.str();
            EXPECT_TRUE(line.starts_with("rungway: ")) << line;
            EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
        }
    }
}

}  // namespace
