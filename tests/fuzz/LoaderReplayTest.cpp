/*
 * Replays stored inputs through the fuzz checks under GoogleTest, where a violation is a failed
 * expectation and not an abort. The Targets table drives everything: a target's name is also its
 * folder under corpus and reproducers, and its function pointer is the check to run. One test
 * looks for violations in both folders, one makes sure the corpus reaches the accepting paths, and
 * one compares named reproducers with their expected answers. FilesIn and ReadFile supply the
 * bytes to the checks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/AssetChecks.h"
#include "tests/fuzz/LoaderChecks.h"

// Every committed corpus input and reproducer of the fuzz programs, run through the same checks
// on every compiler, plus what each reproducer must give.

namespace {

namespace fs = std::filesystem;

// The macro must expand to a path string for the folder that holds corpus and reproducers.
const fs::path Root = RUNGWAY_FUZZ_DIR;

struct Target {
    const char* Name;
    LoaderOutcome (*Check)(std::string_view);
};

// A new entry needs at least one file in each of its two folders, and at least one corpus file
// that its loader accepts, or the tests below fail.
const Target Targets[] = {
    {"player_file", CheckPlayerFile},
    {"settings", CheckSettings},
    {"base_data", CheckBaseData},
    {"data_config", CheckDataConfig},
    {"bot_patterns", CheckBotPatterns},
    {"wav", CheckWav},
    {"font", CheckFont},
    {"png", CheckPng},
    {"strings", CheckStringTable},
};

// Binary mode matters on Windows, where text mode would turn CR LF into LF and change the input. A
// file that cannot be opened reads as an empty string, with no error.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    // A missing folder gives an empty list instead of an exception, and the caller decides what
    // that means. Subfolders are not entered.
    if (fs::is_directory(folder)) {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            if (entry.is_regular_file()) {
                files.push_back(entry.path());
            }
        }
    }
    // Directory order is unspecified; sorting makes runs and their failure output comparable
    // between machines.
    std::sort(files.begin(), files.end());
    return files;
}

TEST(LoaderReplayTest, EveryCorpusInputAndReproducerKeepsTheLoadersProperties) {
    for (const Target& target : Targets) {
        for (const char* kind : {"corpus", "reproducers"}) {
            const std::vector<fs::path> files = FilesIn(Root / kind / target.Name);
            // Without this, a misspelled or missing folder would pass, as the loop below would
            // have nothing to do.
            EXPECT_FALSE(files.empty()) << kind << "/" << target.Name << " has no inputs";
            for (const fs::path& file : files) {
                SCOPED_TRACE(file.string());
                const LoaderOutcome outcome = target.Check(ReadFile(file));
                // EXPECT and not ASSERT, so one failing file does not hide the others; the trace
                // above names the file.
                EXPECT_EQ(outcome.Violation, "");
            }
        }
    }
}

// If a loader refused its whole corpus, the test above could still pass while the properties of
// accepted input were never tried. One accepted file per target is enough.
TEST(LoaderReplayTest, TheCorpusHoldsInputsTheLoadersAccept) {
    for (const Target& target : Targets) {
        int accepted = 0;
        for (const fs::path& file : FilesIn(Root / "corpus" / target.Name)) {
            accepted += target.Check(ReadFile(file)).Accepted ? 1 : 0;
        }
        EXPECT_GE(accepted, 1) << target.Name;
    }
}

TEST(LoaderReplayTest, EachReproducerGivesItsOutcome) {
    struct Case {
        const char* Target;
        const char* File;
        bool Accepted;
        // A fragment of the cause when refused.
        const char* Cause;
    };
    // An accepted case has an empty cause. Some refusals, such as huge-fmt-chunk.wav, leave it
    // empty too, so their wording is not pinned here. In the causes with \\n or \\e the backslash
    // is a real character: the loader is expected to print such characters escaped, not raw.
    const Case cases[] = {
        {"player_file", "huge-number.json", false, "a number is out of range"},
        {"player_file", "overflowing-difficulty.json", true, ""},
        {"player_file", "negative-values.json", true, ""},
        {"player_file", "repeated-currency.json", true, ""},
        {"player_file", "unknown-currency.json", true, ""},
        {"player_file", "deep-nesting.json", false, "nested more than"},
        {"settings", "huge-number.json", false, "a number is out of range"},
        {"settings", "key-with-newline-and-escape.json", false, "\"EnableMusic\" is missing"},
        {"settings", "deep-nesting.json", false, "nested more than"},
        {"base_data", "huge-number.json", false, "a number is out of range"},
        {"base_data", "huge-count.json", false, "a number is out of range"},
        {"data_config", "huge-number.json", false, "out of range"},
        {"data_config", "huge-width-step.json", false, "CylinderWidthStep is 2147483000"},
        {"data_config", "huge-base-height.json", false, "BaseCylinderHeight is 2147483600"},
        {"data_config", "huge-difficulty-cap.json", false, "MaxDifficultyLevel"},
        {"data_config", "key-with-newline-and-escape.json", false,
         "Ladder\\nWidth\\e]0;x\\x07 is not a field"},
        {"data_config", "safe-zones-cover-tower.json", false, "EndLadderSafeZone is 30"},
        {"data_config", "bot-start-above-safe-zone.json", false, "BotStartUpZone.Max is 6"},
        {"data_config", "constant-run.json", true, ""},
        {"data_config", "deep-nesting.json", false, "nested more than 32 levels"},
        {"data_config", "tower-of-twenty-million-rows.json", false, "BaseCylinderHeight is 20000000"},
        {"data_config", "no-pickups.json", true, ""},
        {"wav", "huge-data-chunk.wav", true, ""},
        {"wav", "huge-fmt-chunk.wav", false, ""},
        {"wav", "one-hertz.wav", false, "sample rate is 1 Hz"},
        {"wav", "not-finite.wav", true, ""},
        {"wav", "no-riff-header-huge-data.wav", false, ""},
        {"font", "one-byte.ttf", false, "too short for a font"},
        {"font", "cut-to-4k.ttf", false, "runs past the end of the file"},
        {"font", "cut-to-64k.ttf", false, "runs past the end of the file"},
        {"font", "composite-of-itself.ttf", true, ""},
        {"font", "inverted-glyph-box.ttf", true, ""},
        {"font", "one-point-contour.ttf", true, ""},
        {"font", "composite-scaled-past-16-bits.ttf", false, "none of the characters the game draws"},
        {"png", "huge-sides.png", false, "each side must be 1 to 4096"},
        {"png", "bad-depth.png", false, "pixel format PNG does not have"},
        {"png", "photo.jpg", false, "not a PNG"},
        {"png", "cut-short.png", false, ""},
        {"png", "failure-reason.png", false, ""},
        {"png", "empty-data-chunk.png", false, ""},
        {"bot_patterns", "deep-nesting.json", false, "nested more than 8 levels"},
        {"bot_patterns", "deep-unclosed.json", false, "nested more than 8 levels"},
        {"bot_patterns", "long-name.json", false, "pattenrs[0] is \"\\e[31mxxx"},
        {"strings", "deep-nesting.json", false, "nested"},
        {"strings", "number-entry.json", false, "\"Place\" is not a string"},
        {"strings", "key-with-escape.json", false, "\"Pl?ce\" is not a string"},
        {"strings", "placeholders-swapped.json", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Target) + "/" + c.File);
        const fs::path path = Root / "reproducers" / c.Target / c.File;
        // ReadFile would turn a missing file into empty input, and the case would then test the
        // wrong bytes. ASSERT ends the whole test here, so later cases do not run.
        ASSERT_TRUE(fs::exists(path));
        const Target* target = nullptr;
        for (const Target& t : Targets) {
            // Compared through string_view because == on two char pointers would compare
            // addresses, not text.
            target = std::string_view(t.Name) == c.Target ? &t : target;
        }
        // Catches a case whose target name is not in Targets before the pointer is used.
        ASSERT_NE(target, nullptr);
        const LoaderOutcome outcome = target->Check(ReadFile(path));
        EXPECT_EQ(outcome.Accepted, c.Accepted) << outcome.Error;
        // An empty Cause is found at position 0 of any string, so this line tests nothing for
        // those cases. Otherwise a fragment is enough: "sample rate is 1 Hz" may stand anywhere in
        // the message.
        EXPECT_NE(outcome.Error.find(c.Cause), std::string::npos) << outcome.Error;
        EXPECT_EQ(outcome.Violation, "");
    }
}

}  // namespace
