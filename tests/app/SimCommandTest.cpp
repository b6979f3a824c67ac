/*
 * Feeds word lists for the sim command to Parse and checks the command line that comes back. An
 * empty Exit means the words were accepted, so the tests assert that before they read the fields
 * of Line. A filled Exit holds the exit code, and Err then holds the message shown to the user.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "tests/app/ParsedLine.h"

namespace {

TEST(SimCommandTest, OptionsReachTheLine) {
    const Parsed parsed = Parse({"sim", "--races", "20", "--difficulty", "10", "--seed", "9", "--skill",
                                 "0.25", "--jobs", "4", "--out", "races.jsonl"});
    ASSERT_FALSE(parsed.Exit.has_value()) << parsed.Err;
    const CommandLine& line = parsed.Line;
    EXPECT_EQ(line.Command, CommandLine::Kind::Sim);
    EXPECT_EQ(line.SimRaces, 20);
    EXPECT_EQ(line.SimDifficulty, 10);
    EXPECT_EQ(line.Seed, 9u);
    EXPECT_FLOAT_EQ(line.SimSkill, 0.25f);
    EXPECT_EQ(line.SimJobs, 4);
    EXPECT_EQ(line.SimOut, "races.jsonl");
    EXPECT_FALSE(line.SimCampaign);
}

TEST(SimCommandTest, DefaultsAndCampaign) {
    const Parsed parsed = Parse({"sim", "--campaign"});
    ASSERT_FALSE(parsed.Exit.has_value()) << parsed.Err;
    EXPECT_TRUE(parsed.Line.SimCampaign);
    // The difficulty and the seed are optionals, so leaving them out stays distinct from asking
    // for 0.
    EXPECT_FALSE(parsed.Line.SimDifficulty.has_value());
    EXPECT_EQ(parsed.Line.SimRaces, 10);
    EXPECT_EQ(parsed.Line.SimJobs, 1);
    EXPECT_FALSE(parsed.Line.Seed.has_value());
}

TEST(SimCommandTest, SweepTakesListsOfSkillsAndDifficulties) {
    const Parsed parsed =
        Parse({"sim", "--sweep", "--skills", "0.2,0.9", "--difficulties=0,5,10", "--race-limit", "120"});
    ASSERT_FALSE(parsed.Exit.has_value()) << parsed.Err;
    EXPECT_TRUE(parsed.Line.SimSweep);
    // Vectors compare with exact equality, so the parsed 0.2 must be the very float that the
    // literal 0.2f names.
    EXPECT_EQ(parsed.Line.SimSkills, (std::vector<float>{0.2f, 0.9f}));
    EXPECT_EQ(parsed.Line.SimDifficulties, (std::vector<int>{0, 5, 10}));
    EXPECT_FLOAT_EQ(parsed.Line.SimRaceLimit, 120.0f);
}

TEST(SimCommandTest, BadOptionsAreOneLineAndExitTwo) {
    // Some rows hold values that are fine alone and fail by combination: --difficulty with
    // --campaign or --sweep, and --skills without --sweep. In a list, one bad element such as the
    // 2 in "0.5,2" is enough for a refusal.
    const std::vector<std::vector<std::string>> cases = {
        {"sim", "--races", "0"},
        {"sim", "--races", "many"},
        {"sim", "--difficulty", "-1"},
        {"sim", "--skill", "1.5"},
        {"sim", "--jobs", "0"},
        {"sim", "--out", ""},
        {"sim", "--campaign", "--difficulty", "3"},
        {"sim", "--frames", "10"},
        {"sim", "--seed", "-1"},
        {"sim", "--bogus"},
        {"sim", "--skills", "0.5"},
        {"sim", "--sweep", "--difficulty", "3"},
        {"sim", "--sweep", "--skills", "0.5,2"},
        {"sim", "--sweep", "--difficulties", "0,x"},
        {"sim", "--race-limit", "0"},
    };
    for (const std::vector<std::string>& words : cases) {
        std::string joined;
        for (const std::string& word : words) {
            joined += word + " ";
        }
        SCOPED_TRACE(joined);
        const Parsed parsed = Parse(words);
        ASSERT_TRUE(parsed.Exit.has_value());
        EXPECT_EQ(*parsed.Exit, 2);
        // Counting newlines also requires the message to end its line: text without a final
        // newline would give 0.
        EXPECT_EQ(std::count(parsed.Err.begin(), parsed.Err.end(), '\n'), 1) << parsed.Err;
        EXPECT_NE(parsed.Err.find("rungway sim --help"), std::string::npos) << parsed.Err;
    }
}

}  // namespace
