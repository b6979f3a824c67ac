#pragma once

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"

// A command line parsed as the program parses it, with what it printed.
struct Parsed {
    std::optional<int> Exit;
    CommandLine Line;
    std::string Out;
    std::string Err;
};

inline Parsed Parse(const std::vector<std::string>& words) {
    Parsed parsed;
    std::ostringstream out;
    std::ostringstream err;
    parsed.Exit = ParseCommandLine(words, parsed.Line, out, err);
    parsed.Out = out.str();
    parsed.Err = err.str();
    return parsed;
}
