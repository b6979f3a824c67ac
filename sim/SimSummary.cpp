/*
 * Folds race results into running tallies and prints them as fixed-width text. One table covers a
 * whole run, the other gives a row for each pair of skill and difficulty. Both feed their races
 * through the same accumulator first and read rates and medians only afterwards. Formatting goes
 * through local character buffers, so the stream's own number settings play no part.
 */
#include "sim/SimSummary.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <ostream>
#include <utility>

namespace {

struct Tally {
    std::size_t Races = 0;
    int Podium = 0;
    int SecondThird = 0;
    int Falls = 0;
    int TimedOut = 0;
    int BotsClimbing = 0;
    long Coins = 0;
    double Simulated = 0;
    float IdleMax = 0;
    std::vector<float> Lengths;

    void Add(const RaceSummary& r) {
        ++Races;
        // A place below 1 counts as no podium, so a race without a finishing place still weighs on
        // the rate through the race count.
        Podium += r.Place >= 1 && r.Place <= 3 ? 1 : 0;
        SecondThird += r.Place == 2 || r.Place == 3 ? 1 : 0;
        Falls += r.Fell ? 1 : 0;
        TimedOut += r.TimedOut ? 1 : 0;
        BotsClimbing += r.BotsClimbing;
        Coins += r.Coins;
        Simulated += r.SimulatedSeconds;
        IdleMax = std::max(IdleMax, r.BotIdleMax);
        Lengths.push_back(r.RaceLength);
    }
    // Percent of the races added so far: 3 of 8 gives 37.5. With no races it gives 0 instead of
    // dividing by zero.
    double Rate(int count) const { return Races == 0 ? 0.0 : 100.0 * count / static_cast<double>(Races); }
    // Sorts the lengths in place, which is why this isn't const; the order in which races were
    // added is lost. An even count averages the middle two: 10, 12, 15 and 20 give 13.5.
    double Median() {
        std::sort(Lengths.begin(), Lengths.end());
        const std::size_t n = Lengths.size();
        if (n == 0) {
            return 0.0;
        }
        return n % 2 == 1 ? Lengths[n / 2] : (static_cast<double>(Lengths[n / 2 - 1]) + Lengths[n / 2]) / 2;
    }
};

}  // namespace

void WriteSummary(std::ostream& out, const std::vector<RaceSummary>& races, double wallSeconds, long peakKb) {
    Tally all;
    for (const RaceSummary& race : races) {
        all.Add(race);
    }
    char buffer[768];
    std::snprintf(buffer, sizeof buffer,
                  "races               %zu\n"
                  "podium rate         %.1f %%\n"
                  "2nd or 3rd          %.1f %%\n"
                  "fall rate           %.1f %%\n"
                  "median race length  %.2f s\n"
                  "coins per race      %.2f\n"
                  "longest bot idle    %.1f s\n"
                  "bots left climbing  %d\n"
                  "races at the limit  %d\n",
                  all.Races, all.Rate(all.Podium), all.Rate(all.SecondThird), all.Rate(all.Falls),
                  all.Median(),
                  all.Races == 0 ? 0.0 : static_cast<double>(all.Coins) / static_cast<double>(all.Races),
                  static_cast<double>(all.IdleMax), all.BotsClimbing, all.TimedOut);
    out << buffer;
    // The buffer is reused, so each block must reach the stream before the next is formatted. A
    // wall time of 0 prints a speed of 0.
    std::snprintf(buffer, sizeof buffer,
                  "speed               %.0f x real time (%.1f s simulated in %.2f s)\n",
                  wallSeconds > 0 ? all.Simulated / wallSeconds : 0.0, all.Simulated, wallSeconds);
    out << buffer;
    std::snprintf(buffer, sizeof buffer, "peak memory         %.1f MB\n",
                  static_cast<double>(peakKb) / 1024.0);
    out << buffer;
}

void WriteSweepTable(std::ostream& out, const std::vector<RaceSummary>& races) {
    // The map sorts by key, so this list keeps the order in which the cells first appeared, which
    // is the order of the rows.
    std::vector<std::pair<float, int>> order;
    std::map<std::pair<float, int>, Tally> cells;
    for (const RaceSummary& race : races) {
        // Skills are compared as exact floats: two races share a row only when their skill values
        // are equal, not merely when they print alike.
        const std::pair<float, int> key{race.Skill, race.Difficulty};
        if (cells.find(key) == cells.end()) {
            order.push_back(key);
        }
        cells[key].Add(race);
    }
    out << "skill  difficulty  races  podium %  2nd+3rd %  falls %  median s  idle max s  left climbing\n";
    for (const auto& key : order) {
        Tally& cell = cells[key];
        char line[256];
        std::snprintf(line, sizeof line, "%5.2f  %10d  %5zu  %8.1f  %9.1f  %7.1f  %8.2f  %10.1f  %13d\n",
                      static_cast<double>(key.first), key.second, cell.Races, cell.Rate(cell.Podium),
                      cell.Rate(cell.SecondThird), cell.Rate(cell.Falls), cell.Median(),
                      static_cast<double>(cell.IdleMax), cell.BotsClimbing);
        out << line;
    }
}
