#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// One run of a loader on arbitrary bytes, shared by the fuzz programs and the corpus replay test.
// Each check feeds the bytes to the loader the game uses and tests what must hold whatever they
// are: no crash and no exception, an accepted record that reads back as itself and stays in the
// game's range, a refusal with a cause that is one safe line.
struct LoaderOutcome {
    bool Accepted = false;
    // The loader's cause when it refused.
    std::string Error;
    // Empty when every property held; otherwise what broke.
    std::string Violation;
};

// The player file: the bytes as file text (Base64), then as the JSON inside a file the game wrote.
// The outcome is the JSON one's.
LoaderOutcome CheckPlayerFile(std::string_view bytes);
// The settings file (plain JSON).
LoaderOutcome CheckSettings(std::string_view bytes);
// The base data text "data".
LoaderOutcome CheckBaseData(std::string_view bytes);
// The configuration asset's JSON.
LoaderOutcome CheckDataConfig(std::string_view bytes);

// The bot pattern table.
LoaderOutcome CheckBotPatterns(std::string_view bytes);

// A language's string table (assets/strings/<code>.json), chosen as the texts once accepted.
LoaderOutcome CheckStringTable(std::string_view bytes);

// For the fuzz programs: runs check and aborts with the violation printed when one is found.
int RunFuzzCheck(LoaderOutcome (*check)(std::string_view), const uint8_t* data, std::size_t size);
