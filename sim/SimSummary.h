#pragma once

#include <iosfwd>
#include <vector>

#include "sim/RaceRecord.h"

// The summary table of a run: podium and fall rates, race length, coins, bots' idle, speed.
void WriteSummary(std::ostream& out, const std::vector<RaceSummary>& races, double wallSeconds, long peakKb);
// One row per skill and difficulty of a sweep, in the order the cells were run.
void WriteSweepTable(std::ostream& out, const std::vector<RaceSummary>& races);
