#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "sim/RaceRecord.h"

// Headless races in the real game scene, as fast as the machine allows. Every race i runs from
// its own seed derived from the run's seed and i, so the output is the same byte for byte however
// many processes share the work.
struct SimOptions {
    int Races = 10;
    // The seed index of the first race: races FirstRace to FirstRace + Races - 1 are run.
    int FirstRace = 0;
    // A fixed difficulty for every race (ignored with Campaign and Sweep).
    int Difficulty = 0;
    // The highest difficulty the content allows; negative when not known (then not checked).
    int MaxDifficulty = -1;
    // Levels in order from a new record, the difficulty moving as in play.
    bool Campaign = false;
    // Races for every pair of Skills and Difficulties (Races each, the same seeds in every cell).
    bool Sweep = false;
    std::vector<float> Skills{0.0f, 0.2f, 0.5f, 0.7f, 0.9f, 1.0f};
    std::vector<int> Difficulties{0, 10, 20};
    std::uint64_t Seed = 1;
    // The autopilot's skill, 0 to 1.
    float Skill = 0.7f;
    // Processes that share the races (a campaign runs in one: each level follows the last).
    int Jobs = 1;
    std::string AssetsDir;
    // Game seconds after the start tap at which a race still running is stopped and reported as
    // such; until then it runs until the player's result is paid and every bot finished or fell.
    float MaxRaceSeconds = 300;
    // Where to write one replay per race (empty: none), and which races: "all", "early-fall" (the
    // player fell in the first 10 s) or "idle" (a bot stood still over 10 s).
    std::string ReplayDir;
    std::string ReplayFilter = "all";
    // Written into each replay.
    std::string GameVersion;
};

// The seed of race index of a run seeded with seed.
std::uint64_t RaceSeed(std::uint64_t seed, int index);
// Empty when the options are usable, else one line saying what is wrong.
std::string ValidateSimOptions(const SimOptions& options);

// The file name of race index's replay in a --replays folder.
std::string ReplayFileName(int index);

// Exit code of a run stopped by SIGINT or SIGTERM (128 + SIGINT, as shells report Ctrl+C).
constexpr int InterruptedExit = 130;

// Runs every race. JSON lines go to json, the summary table to summary (with Sweep one row per
// cell); with progress set, a progress bar with an estimate is redrawn there. Returns the exit
// code: 0, or 1 when the game content cannot be loaded or a race cannot be set up (with one line
// on summary). SIGINT or SIGTERM stops every job after its current race; each removes its
// temporary data folder, and the run returns InterruptedExit with one line on summary and no JSON.
int RunSimulation(const SimOptions& options, std::ostream& json, std::ostream& summary,
                  std::ostream* progress);
