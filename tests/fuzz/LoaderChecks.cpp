/*
 * Runs the game's JSON and text loaders on arbitrary bytes and turns each answer into a
 * LoaderOutcome. A refusal is judged by its cause through CheckError; an accepted result is judged
 * by rules that fit its kind, such as reading back unchanged or staying within limits. The checks
 * only report what broke. RunFuzzCheck is the one place that turns a violation or an exception
 * into an abort, so a test can call the same checks and carry on.
 */
#include "tests/fuzz/LoaderChecks.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <limits>

#include "content/BotPatternTable.h"
#include "content/DataConfigLoader.h"
#include "game/PlayerFile.h"
#include "game/SaveRecords.h"
#include "game/SaveSettings.h"
#include "platform/core/Log.h"
#include "utils/StringTable.h"

namespace {

// A cause must be present, one line and free of terminal codes.
std::string CheckError(const std::string& error) {
    if (error.empty()) {
        return "refused without a cause";
    }
    for (const char c : error) {
        // Unsigned, so that UTF-8 bytes of 0x80 and above do not compare as negative and pass for
        // control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            return "the cause holds control character " + std::to_string(byte) + ": " + error;
        }
    }
    if (error.size() > 1000) {
        return "the cause is " + std::to_string(error.size()) + " bytes long";
    }
    return {};
}

// Writes the record as JSON, parses that into a fresh record and compares the two. Record needs a
// static Parse, a ToJson and an operator==, and a field that ToJson drops shows up here as a
// change.
template <class Record>
std::string CheckRoundTrip(const Record& record) {
    Record again;
    std::string error;
    if (!Record::Parse(record.ToJson(), again, error)) {
        return "an accepted record does not read back: " + error;
    }
    if (!(again == record)) {
        return "an accepted record reads back changed";
    }
    return {};
}

// For records whose input is the JSON itself, with no outer encoding to undo first.
template <class Record>
LoaderOutcome CheckPlainRecord(std::string_view bytes) {
    LoaderOutcome outcome;
    Record record;
    outcome.Accepted = Record::Parse(bytes, record, outcome.Error);
    outcome.Violation = outcome.Accepted ? CheckRoundTrip(record) : CheckError(outcome.Error);
    return outcome;
}

// Takes 64 bits so that a caller can compute a size without overflow first and then ask whether 32
// bits would have held it.
bool Fits(std::int64_t value) {
    return value >= std::numeric_limits<std::int32_t>::min() &&
           value <= std::numeric_limits<std::int32_t>::max();
}

// What the level-size formulas and the grid need of an accepted configuration.
std::string CheckConfigRanges(const DataConfigAsset& a) {
    const std::int64_t d = a.MaxDifficultyLevel;
    if (d < 0) {
        return "a negative MaxDifficultyLevel was accepted";
    }
    // The size at the top difficulty: base 30, step 2 and difficulty 100 give 30 + 2 * 100 = 230.
    // Every operand is widened before the arithmetic.
    const std::int64_t width = std::int64_t{a.BaseCylinderWidth} + std::int64_t{a.CylinderWidthStep} * d;
    const std::int64_t height = std::int64_t{a.BaseCylinderHeight} + std::int64_t{a.CylinderHeightStep} * d;
    // The order matters: the product with height is reached only once height is known to fit 32
    // bits, which keeps the product within 64.
    if (!Fits(width) || !Fits(height) || !Fits(std::int64_t{a.LadderWidthCap.Max} * height)) {
        return "an accepted configuration overflows the level size at its top difficulty";
    }
    if (a.LadderWidthCap.Max > MaxTowerColumns || height > MaxTowerRows) {
        return "an accepted configuration builds a tower past the column or row budget";
    }
    if (a.OffsetLadderItemsHorizontal < 0 || a.OffsetLadderItemsVertical < 0) {
        return "an accepted pick-up spacing is negative";
    }
    if (a.BaseCylinderHeight < 1 || a.LadderWidthCap.Min < 4 || a.LadderWidthCap.Min > a.LadderWidthCap.Max) {
        return "an accepted configuration has no room for a level";
    }
    // At least one row must stay outside the zones at the base height. With a height of 30, zones
    // of 5 and 24 pass, while 5 and 25 fail. The sum is widened so that two large zones cannot
    // wrap around.
    if (a.StartLadderSafeZone < 0 || a.EndLadderSafeZone < 0 ||
        std::int64_t{a.StartLadderSafeZone} + a.EndLadderSafeZone >= a.BaseCylinderHeight) {
        return "accepted safe zones cover the whole tower";
    }
    // Min may equal Max, which gives runs of one constant length.
    if (a.EmptyLadderRange.Min < 1 || a.LadderRange.Min < 1 ||
        a.EmptyLadderRange.Min > a.EmptyLadderRange.Max || a.LadderRange.Min > a.LadderRange.Max) {
        return "an accepted run range never ends";
    }
    // Written as !(x > 0) and not x <= 0, because every comparison with NaN is false and a NaN
    // would slip through the second form. A capacity of 0 is allowed.
    if (!(a.LadderWidth > 0) || !(a.LadderHeight > 0) || !(a.CharacterVerticalMoveSpeed > 0) ||
        !(a.CharacterHorizontalMoveSpeed > 0) || !(a.BotVerticalMoveSpeed > 0) || a.BaseLadderCapacity < 0) {
        return "an accepted size, speed or capacity is not positive";
    }
    return {};
}

}  // namespace

// Tries the bytes twice: first as the finished file text, then wrapped by Encode so that they
// reach the parser behind the outer encoding. A bad cause in the first pass ends the check at
// once; otherwise the second pass decides the outcome.
LoaderOutcome CheckPlayerFile(std::string_view bytes) {
    const SaveSettings settings = SaveSettings::Defaults();
    PlayerSaveDataObject record;
    std::string error;
    // As file text: almost always refused, but it must be refused cleanly.
    if (!PlayerFile::DecodeRecord(bytes, settings, record, error)) {
        if (std::string broken = CheckError(error); !broken.empty()) {
            return {false, error, "file text: " + broken};
        }
    }

    LoaderOutcome outcome;
    std::string text;
    // Encode has to take any bytes, so a failure here is a violation and not a refusal.
    if (!PlayerFile::Encode(bytes, settings, text, error)) {
        outcome.Violation = "encoding failed: " + error;
        return outcome;
    }
    outcome.Accepted = PlayerFile::DecodeRecord(text, settings, record, outcome.Error);
    if (!outcome.Accepted) {
        outcome.Violation = CheckError(outcome.Error);
        return outcome;
    }
    // The round trip comes first because BringIntoRange changes the record, and it must be tested
    // as it was parsed.
    if ((outcome.Violation = CheckRoundTrip(record)).empty()) {
        // The limit comes from a default configuration, not from a loaded one.
        const int cap = DataConfigAsset{}.MaxDifficultyLevel;
        record.BringIntoRange(cap);
        if (record.DifficultyLevel < 0 || record.DifficultyLevel > cap || record.CurrentLevel < 1) {
            outcome.Violation = "a record brought into range is still out of it";
        } else if (!record.BringIntoRange(cap).empty()) {
            outcome.Violation = "bringing a record into range twice changed it again";
        }
    }
    return outcome;
}

LoaderOutcome CheckSettings(std::string_view bytes) {
    return CheckPlainRecord<GameSettingsDataObject>(bytes);
}

// Only a refusal is examined further; an accepted record is not written out and read back as
// CheckPlainRecord does.
LoaderOutcome CheckBaseData(std::string_view bytes) {
    LoaderOutcome outcome;
    BaseDataObject record;
    outcome.Accepted = BaseDataObject::Parse(bytes, record, outcome.Error);
    if (!outcome.Accepted) {
        outcome.Violation = CheckError(outcome.Error);
    }
    return outcome;
}

LoaderOutcome CheckDataConfig(std::string_view bytes) {
    LoaderOutcome outcome;
    const DataConfigLoadResult result = ParseDataConfig(bytes);
    outcome.Accepted = result.Ok;
    outcome.Error = result.Error;
    // Tested first because the last branch dereferences Asset on the word of Ok alone.
    if (result.Ok != static_cast<bool>(result.Asset)) {
        outcome.Violation = "the result's flag and asset disagree";
    } else if (!result.Ok) {
        outcome.Violation = CheckError(result.Error);
    } else {
        outcome.Violation = CheckConfigRanges(*result.Asset);
    }
    return outcome;
}

LoaderOutcome CheckBotPatterns(std::string_view bytes) {
    LoaderOutcome outcome;
    const BotPatternTableResult table = ParseBotPatternTable(bytes, "BotPatterns.json");
    outcome.Accepted = table.Ok;
    outcome.Error = table.Error;
    if (!table.Ok) {
        outcome.Violation =
            table.Patterns.empty() ? CheckError(table.Error) : "a refused table keeps entries";
        return outcome;
    }
    int total = 0;
    for (const PatternsChance& entry : table.Patterns) {
        // The loop does not stop at a violation, so the last one found is the one reported.
        if (entry.chance < 0 || entry.chance > 100 || entry.pattenrs.empty()) {
            outcome.Violation = "an accepted entry has a chance out of 0 to 100 or no pattern";
        }
        for (const BotPatternType type : entry.pattenrs) {
            // NONE is the highest value let through, and is itself allowed.
            if (static_cast<int>(type) < 0 ||
                static_cast<int>(type) > static_cast<int>(BotPatternType::NONE)) {
                outcome.Violation = "an accepted pattern is not a pattern type";
            }
        }
        total += entry.chance;
    }
    // A sum below 100 is fine; entries of 60 and 50 give 110 and fail.
    if (total > 100) {
        outcome.Violation = "accepted chances add up to " + std::to_string(total);
    }
    return outcome;
}

LoaderOutcome CheckStringTable(std::string_view bytes) {
    LoaderOutcome outcome;
    StringTable::Entries entries;
    outcome.Accepted = StringTable::Parse(bytes, entries, outcome.Error);
    if (!outcome.Accepted) {
        outcome.Violation = !entries.empty() ? "a refused table keeps entries" : CheckError(outcome.Error);
        return outcome;
    }
    // Chosen, every text keeps the English one's placeholders, whatever the table held.
    const Log::Sink quiet = Log::SetSink([](LogLevel, std::string_view) {});
    StringTable::Use("xx", std::move(entries));
    // Goes through the English keys, so each text is looked up even when the table lacks it, and
    // keys unknown to English are not looked up.
    for (const auto& [key, english] : StringTable::English()) {
        const std::string& shown = StringTable::Get(key);
        if (StringTable::Placeholders(shown) != StringTable::Placeholders(english)) {
            outcome.Violation = "the text of " + key + " names other placeholders than English";
        }
        // The result is dropped; the call is there to run the formatter over whatever text is
        // shown.
        StringTable::Format(key, {"a", "b", "c"});
    }
    StringTable::Reset();
    Log::SetSink(quiet);
    return outcome;
}

// Returns 0 for refused input as well as accepted input, since a refusal with a proper cause is
// correct behaviour. Aborting is what makes a fuzzer record the input as a crash, and the reason
// goes to stderr first.
int RunFuzzCheck(LoaderOutcome (*check)(std::string_view), const uint8_t* data, std::size_t size) {
    LoaderOutcome outcome;
    try {
        // The view does not copy, so data must stay valid while check runs.
        outcome = check(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "loader threw: %s\n", e.what());
        std::abort();
    } catch (...) {
        std::fprintf(stderr, "loader threw something that is not an exception\n");
        std::abort();
    }
    if (!outcome.Violation.empty()) {
        std::fprintf(stderr, "loader check failed: %s\n", outcome.Violation.c_str());
        std::abort();
    }
    return 0;
}
