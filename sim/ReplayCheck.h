#pragma once

#include <iosfwd>
#include <string>

// Rebuilds the race a replay recorded, headless, and checks it step by step. Prints the outcome
// on out ("replay FILE: place 2, 1830 steps, identical to the recording") and returns 0; a replay
// that cannot be read is one line on err and 1; a rebuild that parts from the recording names the
// step and the second where it did, on err, and returns 1.
int CheckReplay(const std::string& path, const std::string& assetsDir, std::ostream& out, std::ostream& err);
