#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

// Headless races in the real game scene, as fast as the machine allows. Every race i runs from
// its own seed derived from the run's seed and i, so the output is the same byte for byte however
// many processes share the work.
struct SimOptions {
    int Races = 10;
    // A fixed difficulty for every race (ignored with Campaign).
    int Difficulty = 0;
    // Levels in order from a new record, the difficulty moving as in play.
    bool Campaign = false;
    std::uint64_t Seed = 1;
    // The autopilot's skill, 0 to 1.
    float Skill = 0.7f;
    // Processes that share the races (a campaign runs in one: each level follows the last).
    int Jobs = 1;
    std::string AssetsDir;
    // A race that has not ended after this much game time is stopped and reported as such.
    float MaxRaceSeconds = 600;
    // Where to write one replay per race (empty: none), and which races: "all", "early-fall" (the
    // player fell in the first 10 s) or "idle" (a bot stood still over 10 s).
    std::string ReplayDir;
    std::string ReplayFilter = "all";
    // Written into each replay.
    std::string GameVersion;
};

// One race, as written to the output.
struct RaceRecord {
    int Index = 0;
    std::uint64_t Seed = 0;
    int Difficulty = 0;
    int Columns = 0;
    int Cells = 0;
    int Bots = 0;
    // 1-based place of the player, 0 when he fell or did not finish.
    int Place = 0;
    bool Fell = false;
    int FallRow = -1;
    float FallHeight = 0;
    // Seconds from the start tap to the arrival of the first three on the cap; negative when
    // fewer arrived.
    std::vector<float> PodiumTimes;
    // Seconds from the start tap to the player's outcome (finish payout or fall).
    float RaceLength = 0;
    bool TimedOut = false;
    int Coins = 0;
    int Points = 0;
    int Rating = 0;
    int BotsFell = 0;
    // Longest time each bot (spawn order) stood on one cell while free to move, in seconds.
    std::vector<float> BotIdleMax;
    int Frames = 0;
    // Simulated seconds of the whole race, loading included.
    float SimulatedSeconds = 0;
};

// The seed of race index of a run seeded with seed.
std::uint64_t RaceSeed(std::uint64_t seed, int index);
// Empty when the options are usable, else one line saying what is wrong.
std::string ValidateSimOptions(const SimOptions& options);
// One JSON object on one line, keys in a fixed order, numbers in a fixed format.
std::string RaceToJson(const RaceRecord& record);

// The file name of race index's replay in a --replays folder.
std::string ReplayFileName(int index);

// Exit code of a run stopped by SIGINT or SIGTERM (128 + SIGINT, as shells report Ctrl+C).
constexpr int InterruptedExit = 130;

// Runs every race. JSON lines go to json, the summary table to summary; with progress set, a
// progress bar with an estimate is redrawn there. Returns the exit code: 0, or 1 when the game
// content cannot be loaded or a race cannot be set up (with one line on summary). SIGINT or
// SIGTERM stops every job after its current race; each removes its temporary data folder, and
// the run returns InterruptedExit with one line on summary and no JSON.
int RunSimulation(const SimOptions& options, std::ostream& json, std::ostream& summary,
                  std::ostream* progress);
