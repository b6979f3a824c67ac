/*
 * Runs five short races through KeepReplay with a limit of three, then checks the names left in
 * the folder and which race level 1 kept as its best. The calls share one folder, so their order
 * decides the numbers in the names.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "app/ReplayKeeper.h"
#include "replay/ReplayFile.h"

namespace {

namespace fs = std::filesystem;

// The steps are identical, so their count alone makes one race longer than another.
Replay Race(int level, int place, bool fell, int steps) {
    Replay replay;
    replay.Source = "window";
    replay.Level = level;
    replay.Place = place;
    replay.Fell = fell;
    ReplayStep step;
    step.FrameTime = 1.0f / 30.0f;
    replay.Steps.assign(static_cast<std::size_t>(steps), step);
    return replay;
}

std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// The folder keeps the last races, numbered on, and per level the best: a finish before a fall,
// a better place, then the shorter race.
TEST(ReplayKeeperTest, KeepsTheLastRacesAndTheBestOfEachLevel) {
    const fs::path folder = fs::path(::testing::TempDir()) / ("rungway-kept-" + std::to_string(::getpid()));
    // Files left by an earlier run would add names and upset the exact comparison below.
    fs::remove_all(folder);
    std::string error;
    // On level 1 the fall loses to the finishes despite its place 0, place 3 beats place 5
    // although that race has only 100 steps, and 800 steps beat 900.
    const Replay races[] = {Race(1, 0, true, 300), Race(1, 3, false, 900), Race(1, 3, false, 800),
                            Race(1, 5, false, 100), Race(2, 2, false, 500)};
    for (const Replay& race : races) {
        ASSERT_TRUE(KeepReplay(folder.string(), 3, race, error)) << error;
    }
    EXPECT_EQ(Names(folder), (std::set<std::string>{"race-000003.rwr", "race-000004.rwr", "race-000005.rwr",
                                                    "best-level-1.rwr", "best-level-2.rwr"}));
    const std::optional<Replay> best =
        ReadReplayFile((folder / "best-level-1.rwr").string(), std::nullopt, error);
    ASSERT_TRUE(best) << error;
    EXPECT_EQ(best->Place, 3);
    EXPECT_EQ(best->Steps.size(), 800u);
    // Nothing kept with none asked for.
    ASSERT_TRUE(KeepReplay(folder.string(), 0, races[0], error));
    EXPECT_EQ(Names(folder).size(), 5u);
    fs::remove_all(folder);
}

}  // namespace
