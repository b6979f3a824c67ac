#pragma once

#include <cstdint>
#include <string>
#include <vector>

// How one bot's race ended.
struct BotRecord {
    enum class Outcome { Finished, Fell, Climbing };
    // The pattern list it was given, names joined by '+'.
    std::string Patterns;
    Outcome End = Outcome::Climbing;
    // Seconds from the start tap to the arrival on the cap or the fall; 0 while climbing.
    float Time = 0;
    // 1-based order of arrival on the cap (Finished only).
    int Place = 0;
    // The row it fell from (Fell only).
    int Row = -1;
    // Longest time it stood on one cell while free to move, in seconds, up to the race's end.
    float IdleMax = 0;
};

// One race, as written to the output.
struct RaceRecord {
    int Index = 0;
    std::uint64_t Seed = 0;
    int Difficulty = 0;
    float Skill = 0;
    int Columns = 0;
    int Cells = 0;
    int Bots = 0;
    // 1-based place of the player, 0 when he fell or did not finish.
    int Place = 0;
    bool Fell = false;
    int FallRow = -1;
    float FallHeight = 0;
    // Seconds from the start tap to the arrival of the first three on the cap; fewer entries
    // when fewer arrived.
    std::vector<float> PodiumTimes;
    // Seconds from the start tap to the player's outcome (finish payout or fall).
    float RaceLength = 0;
    // Seconds from the start tap until every bot had finished or fallen (or the limit).
    float RaceEnd = 0;
    // The limit passed before every character was done.
    bool TimedOut = false;
    int Coins = 0;
    int Points = 0;
    int Rating = 0;
    int BotsFell = 0;
    std::vector<BotRecord> BotRecords;
    int Frames = 0;
    // Simulated seconds of the whole race, loading included.
    float SimulatedSeconds = 0;
};

// One JSON object on one line, keys in a fixed order, numbers in a fixed format.
std::string RaceToJson(const RaceRecord& record);

// The numbers the summary table needs of one race.
struct RaceSummary {
    int Place = 0;
    bool Fell = false;
    float RaceLength = 0;
    int Coins = 0;
    float SimulatedSeconds = 0;
    int Difficulty = 0;
    float Skill = 0;
    // The longest idle of any bot, and the bots still climbing at the end.
    float BotIdleMax = 0;
    int BotsClimbing = 0;
    bool TimedOut = false;
};

RaceSummary Summarize(const RaceRecord& record);
// As one line of text and back: worker processes pass it so.
std::string SummaryText(const RaceSummary& summary);
RaceSummary ParseSummaryText(const std::string& text);

// Three decimals, the format of every time in the output.
std::string FixedText(float value);
