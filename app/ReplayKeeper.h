#pragma once

#include <string>

struct Replay;

// Where the window keeps the races it records: in folder, the last `keep` races as race-NNNNNN.rwr
// (numbered on, the oldest removed) and the best race of each level as best-level-L.rwr (a finish
// beats a fall, a better place beats a worse one, then the shorter race). Returns false with error
// set when a file cannot be written; nothing is kept with keep 0.
bool KeepReplay(const std::string& folder, int keep, const Replay& replay, std::string& error);
