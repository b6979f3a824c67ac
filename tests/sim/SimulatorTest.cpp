/*
 * Runs whole simulated races through RunSimulation and checks what comes out: the exit code, one
 * JSON line per race, and the text summary. The option tests call ValidateSimOptions and RaceSeed
 * directly and run no race. The others mostly go through the fixture's Simulate, split the JSON
 * text into lines and parse each line as one race. Many checks compare runs with each other,
 * across job counts, seeds, and campaign against fixed difficulty, so they rest on a race
 * depending on its options and seed alone.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "sim/Simulator.h"
#include "tests/support/SaveFolder.h"

namespace {

// getline drops the newline and gives no empty last line, so "a\nb\n" yields two entries. The
// tests rely on this when they compare the number of lines with the number of races.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The summary without its speed and memory lines, which depend on the machine.
std::string StableSummary(const std::string& summary) {
    std::string kept;
    for (const std::string& line : SplitLines(summary)) {
        // rfind with position 0 can match at the start of the line only, so a line that merely
        // contains "speed" further on is kept.
        if (line.rfind("speed", 0) != 0 && line.rfind("peak memory", 0) != 0) {
            kept += line + "\n";
        }
    }
    return kept;
}

class SimulatorTest : public SaveFolderTest {
protected:
    struct Run {
        int Code;
        std::string Json;
        std::string Summary;
    };

    // Takes the options by value: the assets folder filled in here stays out of the caller's copy,
    // which several tests change and run again. The code is returned unchecked, so each test
    // decides whether a failure is expected.
    static Run Simulate(SimOptions options) {
        // Only an empty folder is replaced; a test that names its own folder keeps it.
        if (options.AssetsDir.empty()) {
            options.AssetsDir = RUNGWAY_ASSETS_DIR;
        }
        std::ostringstream json;
        std::ostringstream summary;
        const int code = RunSimulation(options, json, summary, nullptr);
        return {code, json.str(), summary.str()};
    }
};

// Each case spoils one setting, or one pair of settings, and leaves the rest at their defaults, so
// the option named in the message can come from that setting alone.
TEST(SimOptionsTest, BadOptionsAreNamed) {
    struct Case {
        SimOptions options;
        const char* fragment;
    };
    SimOptions races;
    races.Races = 0;
    SimOptions difficulty;
    difficulty.Difficulty = -1;
    SimOptions skill;
    skill.Skill = 1.5f;
    SimOptions jobs;
    jobs.Jobs = 0;
    // The upper limit comes from the options themselves: 21 is refused because MaxDifficulty is 20
    // here.
    SimOptions aboveTop;
    aboveTop.MaxDifficulty = 20;
    aboveTop.Difficulty = 21;
    // One bad entry is enough to refuse a list. The message must say "--difficulties", which does
    // not contain "--difficulty", so the list and the single value are told apart.
    SimOptions sweepAboveTop;
    sweepAboveTop.MaxDifficulty = 20;
    sweepAboveTop.Sweep = true;
    sweepAboveTop.Difficulties = {0, 30};
    SimOptions sweepSkill;
    sweepSkill.Sweep = true;
    sweepSkill.Skills = {0.5f, 2.0f};
    SimOptions both;
    both.Sweep = true;
    both.Campaign = true;
    SimOptions limit;
    limit.MaxRaceSeconds = 0;
    const Case cases[] = {{races, "--races"},         {difficulty, "--difficulty"},
                          {skill, "--skill"},         {jobs, "--jobs"},
                          {aboveTop, "--difficulty"}, {sweepAboveTop, "--difficulties"},
                          {sweepSkill, "--skills"},   {both, "--sweep"},
                          {limit, "--race-limit"}};
    for (const Case& c : cases) {
        EXPECT_NE(ValidateSimOptions(c.options).find(c.fragment), std::string::npos) << c.fragment;
    }
    // An empty message means the options are valid, and the defaults must be.
    EXPECT_EQ(ValidateSimOptions(SimOptions{}), "");
    // The limit is inclusive: 20 of 20 passes where 21 failed above.
    SimOptions top;
    top.MaxDifficulty = 20;
    top.Difficulty = 20;
    EXPECT_EQ(ValidateSimOptions(top), "");
}

// Two run seeds with 50 races each must fill the set with 100 values; a single collision, within a
// run or between the two, leaves it smaller.
TEST(SimOptionsTest, RaceSeedsDifferPerRaceAndPerRunSeed) {
    std::set<std::uint64_t> seen;
    for (std::uint64_t seed : {1ull, 2ull}) {
        for (int i = 0; i < 50; ++i) {
            seen.insert(RaceSeed(seed, i));
        }
    }
    EXPECT_EQ(seen.size(), 100u);
    EXPECT_EQ(RaceSeed(1, 3), RaceSeed(1, 3));
}

TEST_F(SimulatorTest, SameSeedGivesTheSameOutputWhateverTheJobs) {
    SimOptions options;
    options.Races = 20;
    options.Seed = 1;
    const Run first = Simulate(options);
    ASSERT_EQ(first.Code, 0) << first.Summary;
    const Run second = Simulate(options);
    // Only the job count changes from here on, so a difference in the JSON can come only from how
    // the races are shared out or put back in order.
    options.Jobs = 4;
    const Run parallel = Simulate(options);
    ASSERT_EQ(parallel.Code, 0) << parallel.Summary;
    EXPECT_EQ(second.Json, first.Json);
    EXPECT_EQ(parallel.Json, first.Json);
    EXPECT_EQ(StableSummary(parallel.Summary), StableSummary(first.Summary));

    const std::vector<std::string> lines = SplitLines(first.Json);
    ASSERT_EQ(lines.size(), 20u);
    std::set<std::uint64_t> seeds;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const nlohmann::json race = nlohmann::json::parse(lines[i]);
        // The race number must match the line's position, so lines written in the order the jobs
        // finish would fail.
        EXPECT_EQ(race["race"], static_cast<int>(i));
        seeds.insert(race["seed"].get<std::uint64_t>());
        EXPECT_EQ(race["difficulty"], 0);
        EXPECT_EQ(race["columns"], 60);
        EXPECT_EQ(race["cells"], 80);
        EXPECT_EQ(race["bots"], 14);
        EXPECT_EQ(race["botIdleMax"].size(), 14u);
        // Either a place or a fall, never both.
        EXPECT_NE(race["place"].is_null(), !race["fell"].get<bool>());
        EXPECT_GT(race["raceLength"].get<double>(), 0);
        EXPECT_GE(race["raceEnd"].get<double>(), race["raceLength"].get<double>());
        // Every bot's end is told: arrivals take distinct places after nobody, falls have a row, and
        // the race reaches its limit exactly when a bot is still climbing.
        ASSERT_EQ(race["botRecords"].size(), 14u);
        // The player's place goes in first, so a bot that claims the same place fails its insert
        // below just as two bots sharing one would.
        std::set<int> places;
        if (!race["place"].is_null()) {
            places.insert(race["place"].get<int>());
        }
        bool climbing = false;
        int fell = 0;
        for (const nlohmann::json& bot : race["botRecords"]) {
            const std::string outcome = bot["outcome"];
            EXPECT_FALSE(bot["patterns"].get<std::string>().empty());
            if (outcome == "finished") {
                EXPECT_TRUE(places.insert(bot["place"].get<int>()).second) << lines[i];
                EXPECT_LE(bot["time"].get<double>(), race["raceEnd"].get<double>());
            } else if (outcome == "fell") {
                ++fell;
                EXPECT_GE(bot["row"].get<int>(), 0);
            } else {
                EXPECT_EQ(outcome, "climbing");
                climbing = true;
            }
        }
        EXPECT_EQ(fell, race["botsFell"].get<int>());
        EXPECT_EQ(race["timedOut"].get<bool>(), climbing) << lines[i];
        // The set is sorted and holds no duplicates, so a largest place equal to the size means no
        // place was skipped: 1, 2, 4 has largest 4 but size 3 and fails.
        if (!places.empty()) {
            EXPECT_EQ(*places.rbegin(), static_cast<int>(places.size())) << lines[i];
        }
    }
    EXPECT_EQ(seeds.size(), 20u);
    const std::string summary = first.Summary;
    for (const char* row : {"podium rate", "fall rate", "median race length", "coins per race", "speed"}) {
        EXPECT_NE(summary.find(row), std::string::npos) << row;
    }
}

TEST_F(SimulatorTest, OtherSeedGivesOtherRaces) {
    SimOptions options;
    options.Races = 2;
    options.Seed = 1;
    const Run one = Simulate(options);
    options.Seed = 2;
    const Run two = Simulate(options);
    ASSERT_EQ(one.Code, 0);
    ASSERT_EQ(two.Code, 0);
    EXPECT_NE(one.Json, two.Json);
}

TEST_F(SimulatorTest, CampaignPlaysTheLevelsInOrderAndMovesTheDifficulty) {
    SimOptions options;
    options.Races = 3;
    options.Campaign = true;
    options.Skill = 1.0f;
    const Run run = Simulate(options);
    ASSERT_EQ(run.Code, 0) << run.Summary;
    const std::vector<std::string> lines = SplitLines(run.Json);
    ASSERT_EQ(lines.size(), 3u);
    // The difficulty is checked before the race's own result is counted, since a podium shows only
    // on the next line: podiums in the first two races give 0, 1, 2.
    int expected = 0;
    for (const std::string& line : lines) {
        const nlohmann::json race = nlohmann::json::parse(line);
        EXPECT_EQ(race["difficulty"], expected);
        // The null test must come first: a fallen player has no place, and get<int> on null
        // throws.
        const bool podium = !race["place"].is_null() && race["place"].get<int>() <= 3;
        // A podium raises the next level's difficulty; one fall after a win keeps it.
        if (podium) {
            ++expected;
        }
    }
}

// A campaign's level is the race a fixed run at that level's difficulty plays from the same seed:
// the restart leaves nothing of the last level in the next one's place or fall.
TEST_F(SimulatorTest, CampaignLevelsMatchFixedRunsOfTheSameSeeds) {
    SimOptions campaign;
    campaign.Races = 8;
    campaign.Campaign = true;
    campaign.Skill = 0.5f;
    campaign.Seed = 5;
    const Run run = Simulate(campaign);
    ASSERT_EQ(run.Code, 0) << run.Summary;
    const std::vector<std::string> lines = SplitLines(run.Json);
    ASSERT_EQ(lines.size(), 8u);
    int falls = 0;
    int finishes = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const nlohmann::json level = nlohmann::json::parse(lines[i]);
        SimOptions fixed;
        fixed.Races = 1;
        // Starting at race i gives the single run the seed of campaign level i, which the seed
        // comparison below confirms. The difficulty is read from the campaign's own line, because
        // it depends on the earlier results.
        fixed.FirstRace = static_cast<int>(i);
        fixed.Difficulty = level["difficulty"].get<int>();
        fixed.Skill = campaign.Skill;
        fixed.Seed = campaign.Seed;
        const Run single = Simulate(fixed);
        ASSERT_EQ(single.Code, 0) << single.Summary;
        // at(0) throws if the run wrote no line, so the test fails there instead of reading past
        // the end.
        const nlohmann::json race = nlohmann::json::parse(SplitLines(single.Json).at(0));
        SCOPED_TRACE(testing::Message() << "level " << i << "\n"
                                        << lines[i] << "\n"
                                        << SplitLines(single.Json)[0]);
        EXPECT_EQ(race["seed"], level["seed"]);
        EXPECT_EQ(race["place"], level["place"]);
        EXPECT_EQ(race["fell"], level["fell"]);
        EXPECT_EQ(race["fallRow"], level["fallRow"]);
        falls += level["fell"].get<bool>() ? 1 : 0;
        finishes += level["place"].is_null() ? 0 : 1;
    }
    // The seeds were chosen so that both outcomes occur.
    EXPECT_GT(falls, 0);
    EXPECT_GT(finishes, 0);
}

// A sweep plays the same seeds in every cell, cell by cell, and sums each cell up in a row.
TEST_F(SimulatorTest, SweepRunsEveryCellOnTheSameSeeds) {
    SimOptions options;
    options.Sweep = true;
    options.Races = 2;
    options.Skills = {0.0f, 1.0f};
    options.Difficulties = {0, 2};
    options.Jobs = 3;
    const Run run = Simulate(options);
    ASSERT_EQ(run.Code, 0) << run.Summary;
    const std::vector<std::string> lines = SplitLines(run.Json);
    // Two skills by two difficulties by two races make eight lines.
    ASSERT_EQ(lines.size(), 8u);
    const float skills[] = {0.0f, 0.0f, 1.0f, 1.0f};
    const int difficulties[] = {0, 2, 0, 2};
    std::set<std::uint64_t> seeds;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const nlohmann::json race = nlohmann::json::parse(lines[i]);
        EXPECT_FLOAT_EQ(race["skill"].get<float>(), skills[i / 2]);
        EXPECT_EQ(race["difficulty"], difficulties[i / 2]);
        seeds.insert(race["seed"].get<std::uint64_t>());
    }
    EXPECT_EQ(seeds.size(), 2u);
    // Each row shows skill, difficulty and number of races. The spacing is part of the match, so a
    // change to the column widths must be made here too.
    for (const char* row : {" 0.00           0      2", " 0.00           2      2",
                            " 1.00           0      2", " 1.00           2      2"}) {
        EXPECT_NE(run.Summary.find(row), std::string::npos) << row << "\n" << run.Summary;
    }
}

// Calls RunSimulation directly, because Simulate passes no progress stream; the assets folder
// therefore has to be set by hand.
TEST_F(SimulatorTest, ProgressBarCountsTheRacesAndEndsItsLine) {
    SimOptions options;
    options.Races = 2;
    options.AssetsDir = RUNGWAY_ASSETS_DIR;
    std::ostringstream json;
    std::ostringstream summary;
    std::ostringstream progress;
    ASSERT_EQ(RunSimulation(options, json, summary, &progress), 0);
    const std::string bar = progress.str();
    EXPECT_NE(bar.find("1/2"), std::string::npos) << bar;
    EXPECT_NE(bar.find("2/2"), std::string::npos) << bar;
    EXPECT_NE(bar.find("s left"), std::string::npos) << bar;
    // The carriage return lets each update overwrite the last on the same line, and the closing
    // newline keeps later output from landing on the bar.
    EXPECT_EQ(bar.front(), '\r');
    EXPECT_EQ(bar.back(), '\n');
    // The bar stays off the race lines.
    EXPECT_EQ(json.str().find('\r'), std::string::npos);
}

TEST_F(SimulatorTest, MissingContentFailsWithOneLine) {
    SimOptions options;
    options.Races = 1;
    options.AssetsDir = "/nonexistent";
    const Run run = Simulate(options);
    EXPECT_EQ(run.Code, 1);
    // The reason for the failure goes to the summary stream, and the JSON stream stays empty, so a
    // reader of the race lines never meets an error text.
    EXPECT_EQ(SplitLines(run.Summary).size(), 1u) << run.Summary;
    EXPECT_TRUE(run.Json.empty());
}

}  // namespace
