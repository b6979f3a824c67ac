#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <regex>
#include <sstream>
#include <string>

#include "game/SaveRecords.h"
#include "replay/ReplayFile.h"
#include "sim/ReplayCheck.h"
#include "sim/Simulator.h"
#include "tests/support/SaveFolder.h"

namespace {

class ReplayCheckTest : public SaveFolderTest {
protected:
    void SetUp() override {
        SaveFolderTest::SetUp();
        folder =
            std::filesystem::path(::testing::TempDir()) / ("rungway-replays-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        SaveFolderTest::TearDown();
    }

    std::string Simulate(const std::string& replays, int races = 2) {
        SimOptions options;
        options.Races = races;
        options.Seed = 5;
        options.AssetsDir = RUNGWAY_ASSETS_DIR;
        options.ReplayDir = replays;
        options.GameVersion = "test";
        std::ostringstream json, summary;
        EXPECT_EQ(RunSimulation(options, json, summary, nullptr), 0) << summary.str();
        return json.str();
    }

    int Check(const std::string& path, std::string& out, std::string& err) {
        std::ostringstream o, e;
        const int code = CheckReplay(path, RUNGWAY_ASSETS_DIR, o, e);
        out = o.str();
        err = e.str();
        return code;
    }

    std::filesystem::path folder;
};

// Recording changes nothing in the races, and each race rebuilt from its file is the same step for
// step, outcome included.
TEST_F(ReplayCheckTest, SimulatedRacesReplayIdentically) {
    const std::string plain = Simulate("");
    EXPECT_EQ(Simulate(folder.string()), plain);
    for (int race : {0, 1}) {
        const std::string path = (folder / ReplayFileName(race)).string();
        ASSERT_TRUE(std::filesystem::exists(path));
        std::string out, err;
        EXPECT_EQ(Check(path, out, err), 0) << err;
        EXPECT_TRUE(std::regex_search(out, std::regex("(place [0-9]+|fell), [0-9]+ steps, identical")))
            << out;
        EXPECT_EQ(err, "");
    }
}

// A sweep's races are played at their cell's skill and difficulty; each file keeps them, so each
// rebuilds identically whichever cell it came from.
TEST_F(ReplayCheckTest, SweepRacesReplayIdenticallyAtTheirCellsSkillAndDifficulty) {
    SimOptions options;
    options.Races = 1;
    options.Seed = 7;
    options.Sweep = true;
    options.Skills = {0.2f, 1.0f};
    options.Difficulties = {0, 10};
    options.Jobs = 2;
    options.AssetsDir = RUNGWAY_ASSETS_DIR;
    options.ReplayDir = folder.string();
    options.GameVersion = "test";
    std::ostringstream json, summary;
    ASSERT_EQ(RunSimulation(options, json, summary, nullptr), 0) << summary.str();
    const std::pair<float, int> cells[] = {{0.2f, 0}, {0.2f, 10}, {1.0f, 0}, {1.0f, 10}};
    for (int race = 0; race < 4; ++race) {
        SCOPED_TRACE(race);
        const std::string path = (folder / ReplayFileName(race)).string();
        std::string error;
        const std::optional<Replay> replay = ReadReplayFile(path, std::nullopt, error);
        ASSERT_TRUE(replay) << error;
        EXPECT_FLOAT_EQ(replay->Skill, cells[race].first);
        EXPECT_EQ(replay->Difficulty, cells[race].second);
        std::string out, err;
        EXPECT_EQ(Check(path, out, err), 0) << err;
        EXPECT_NE(out.find("identical to the recording"), std::string::npos) << out;
    }
}

// A campaign's later levels are played on the record the earlier ones left (the level, the
// difficulty, the tutorial done): each file names its level, keeps that record, and rebuilds on it
// identically.
TEST_F(ReplayCheckTest, CampaignLevelsReplayIdenticallyOnTheRecordTheyWerePlayedOn) {
    SimOptions options;
    options.Races = 4;
    options.Seed = 3;
    options.Campaign = true;
    options.Skill = 1.0f;
    options.AssetsDir = RUNGWAY_ASSETS_DIR;
    options.ReplayDir = folder.string();
    options.GameVersion = "test";
    std::ostringstream json, summary;
    ASSERT_EQ(RunSimulation(options, json, summary, nullptr), 0) << summary.str();
    std::istringstream lines(json.str());
    std::string line;
    int level = 1;
    int finishes = 0;
    for (int race = 0; race < options.Races; ++race) {
        SCOPED_TRACE(race);
        ASSERT_TRUE(std::getline(lines, line));
        const std::string path = (folder / ReplayFileName(race)).string();
        std::string error;
        const std::optional<Replay> replay = ReadReplayFile(path, std::nullopt, error);
        ASSERT_TRUE(replay) << error;
        EXPECT_EQ(replay->Level, level);
        PlayerSaveDataObject record;
        ASSERT_TRUE(PlayerSaveDataObject::Parse(replay->PlayerRecord, record, error)) << error;
        EXPECT_EQ(record.CurrentLevel, level);
        EXPECT_EQ(record.DifficultyLevel, replay->Difficulty);
        std::string out, err;
        EXPECT_EQ(Check(path, out, err), 0) << err;
        EXPECT_NE(out.find("identical to the recording"), std::string::npos) << out;
        // The top reached, the next level is the player's.
        if (!nlohmann::json::parse(line)["place"].is_null()) {
            ++level;
            ++finishes;
        }
    }
    EXPECT_GT(finishes, 1) << "too few levels went on to test";
}

// A replay that cannot be written stops the run with its reason, from a job process as from this
// one.
TEST_F(ReplayCheckTest, AReplayThatCannotBeWrittenFailsTheRunWithItsReason) {
    for (const int jobs : {1, 2}) {
        SCOPED_TRACE(jobs);
        std::filesystem::create_directories(folder);
        // A folder where the first race's file would go: the write fails.
        std::filesystem::create_directories(folder / ReplayFileName(0));
        SimOptions options;
        options.Races = 2;
        options.Seed = 5;
        options.Jobs = jobs;
        options.AssetsDir = RUNGWAY_ASSETS_DIR;
        options.ReplayDir = folder.string();
        std::ostringstream json, summary;
        EXPECT_EQ(RunSimulation(options, json, summary, nullptr), 1);
        EXPECT_EQ(summary.str().rfind("sim: ", 0), 0u) << summary.str();
        EXPECT_NE(summary.str().find(ReplayFileName(0)), std::string::npos) << summary.str();
        EXPECT_EQ(summary.str().find("could not be set up"), std::string::npos) << summary.str();
        std::filesystem::remove_all(folder);
    }
}

// A rebuild whose player is given other requests from step 300 on is caught at that step.
TEST_F(ReplayCheckTest, ARaceThatPartsIsNamedAtTheStepItParts) {
    Simulate(folder.string(), 1);
    const std::string path = (folder / ReplayFileName(0)).string();
    std::string error;
    std::optional<Replay> replay = ReadReplayFile(path, std::nullopt, error);
    ASSERT_TRUE(replay) << error;
    ASSERT_GT(replay->Steps.size(), 400u);
    for (std::size_t i = 300; i < replay->Steps.size(); ++i) {
        replay->Steps[i].Requests.clear();
    }
    ASSERT_TRUE(WriteReplayFile(path, *replay, error)) << error;
    std::string out, err;
    EXPECT_EQ(Check(path, out, err), 1);
    std::smatch step;
    ASSERT_TRUE(std::regex_search(err, step, std::regex("parts from the recording at step ([0-9]+)"))) << err;
    // The first step without its request, or the first that held one (a refused request moves
    // nothing).
    EXPECT_GE(std::stoi(step[1]), 300);
    EXPECT_LT(std::stoi(step[1]), 340);
    EXPECT_NE(err.find("the state hash of second"), std::string::npos) << err;
    EXPECT_EQ(err.back(), '\n');
    EXPECT_EQ(err.find('\n'), err.size() - 1);
}

TEST_F(ReplayCheckTest, AFileThatCannotBeUsedIsOneLineAndExitCodeOne) {
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "notes.txt").string();
    ASSERT_TRUE(FileIO::WriteAllTextAtomic(path, "shopping list\n"));
    std::string out, err;
    EXPECT_EQ(Check(path, out, err), 1);
    EXPECT_EQ(err, "replay: " + path + ": not a replay file\n");
    EXPECT_EQ(Check((folder / "missing.rwr").string(), out, err), 1);
    EXPECT_EQ(err, "replay: cannot read " + (folder / "missing.rwr").string() + "\n");
}

}  // namespace
