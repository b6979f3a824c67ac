#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"

// The browser build's command line: the few words its page passes (web/rungway-page.js), read
// without the full command-line library, which would be a tenth of the download. Takes the
// program's --assets DIR, --data-dir DIR, --seed S, --log-level LEVEL, -q, -v and -vv, and the sim
// command with --races N, --difficulty D, --campaign and --skill K, each value after a space or
// an equals sign and checked against the same ranges as the full command line. Returns 2 after one
// line on err for anything else, nullopt when line is filled.
std::optional<int> ParsePageArguments(const std::vector<std::string>& words, CommandLine& line,
                                      std::ostream& err);
