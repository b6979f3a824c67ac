/*
 * Turns the program's words into a CommandLine and its log choice into thresholds. The parser
 * writes most options straight into line; frames, seed and the log options go to locals and are
 * copied over after a successful parse, because whether they were given matters too. Rules between
 * options are declared before parsing, so the code after it can rely on them. The list overload
 * wraps its words in an argv and calls the main one.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <limits>
#include <ostream>
#include <system_error>

#include "bus/LogSystem.h"
#include "platform/core/Log.h"

#ifndef RUNGWAY_VERSION
#error "RUNGWAY_VERSION must give the program's version"
#endif

namespace {

// An empty folder name would silently mean the current folder.
const CLI::Validator NotEmpty(
    [](std::string& value) { return value.empty() ? std::string("must not be empty") : std::string(); }, "",
    "not empty");

// A 64-bit seed. The library's unsigned conversion would wrap "-1" round and accept too large a value.
const CLI::Validator SeedRange(
    [](std::string& value) {
        std::uint64_t seed = 0;
        const char* end = value.data() + value.size();
        // from_chars takes no minus sign for an unsigned type and stops at the first character
        // that is no digit, so the end check is needed: 12x gives 12 with at on the x and is
        // refused, as is 0x10, which stops after the 0. 18446744073709551616, one past the largest
        // value, is reported in problem.
        const auto [at, problem] = std::from_chars(value.data(), end, seed);
        const bool ok = !value.empty() && problem == std::errc() && at == end;
        return ok ? std::string() : "Value " + value + " not in range 0 to 18446744073709551615";
    },
    "", "seed range");

// The deepest command that was reached, for the help hint of a usage error.
std::string CommandName(const CLI::App& app) {
    std::string name = app.get_name();
    for (const CLI::App* at = &app;;) {
        // An empty filter returns the declared subcommands, used or not, so parsed() picks the one
        // that was reached. For save show with a bad option the walk ends at rungway save show;
        // for a bare save it stops at rungway save.
        const std::vector<const CLI::App*> chosen = at->get_subcommands({});
        const CLI::App* next = nullptr;
        for (const CLI::App* sub : chosen) {
            if (sub->parsed()) {
                next = sub;
            }
        }
        if (next == nullptr) {
            return name;
        }
        name += " " + next->get_name();
        at = next;
    }
}

}  // namespace

std::optional<int> ParseCommandLine(int argc, const char* const* argv, CommandLine& line, std::ostream& out,
                                    std::ostream& err) {
    CLI::App app{"Race your rivals up the ladders of a tower.", "rungway"};
    app.set_version_flag("--version", RUNGWAY_VERSION);
    // Options of the whole program may also follow a subcommand.
    app.fallthrough();

    app.add_option("--data-dir", line.DataDir,
                   "Folder of the player and settings files (default: ~/.local/share/Rungway)")
        ->type_name("DIR")
        ->check(NotEmpty);
    app.add_option("--assets", line.AssetsDir,
                   "Folder of Data.json, data.json and sounds/ (default: found next to the program)")
        ->type_name("DIR")
        ->check(NotEmpty);

    std::string level;
    bool quiet = false;
    int verbose = 0;
    CLI::Option* levelOption =
        app.add_option("--log-level", level, "What the log shows: error, warning (default), info or events")
            ->type_name("LEVEL")
            ->check(CLI::IsMember({"error", "warning", "info", "events"}));
    CLI::Option* quietOption = app.add_flag("-q,--quiet", quiet, "Show errors only (--log-level error)");
    CLI::Option* verboseOption =
        app.add_flag("-v,--verbose", verbose, "Show info lines; twice, the event trace too");
    // excludes works both ways, so these two lines cover the three pairs and at most one of the
    // log options can be set.
    levelOption->excludes(quietOption)->excludes(verboseOption);
    quietOption->excludes(verboseOption);

    CLI::Option* headless = app.add_flag("--headless", line.Headless, "Run without a window");
    // Read wider than int; the range below ends at int's largest value, so the later cast loses
    // nothing.
    long long frames = -1;
    CLI::Option* framesOption =
        app.add_option("--frames", frames, "Stop after N frames (default: run until interrupted)")
            ->type_name("N")
            ->check(CLI::Range(0LL, static_cast<long long>(std::numeric_limits<int>::max())));
    std::uint64_t seed = 0;
    CLI::Option* seedOption =
        app.add_option("--seed", seed, "Seed the random generators (default: from the clock)")
            ->type_name("S")
            ->check(SeedRange);

    CLI::Option* screenshot =
        app.add_option("--screenshot", line.Screenshot,
                       "Render the frames (90 unless --frames says) and write the last one as PNG, then exit")
            ->type_name("FILE.png")
            ->check(NotEmpty)
            ->excludes(headless);
    CLI::Option* fps = app.add_option("--fps", line.Fps, "Frame rate the window holds: 30 (default) or 60")
                           ->type_name("N")
                           ->check(CLI::IsMember({30, 60}))
                           ->excludes(headless);

    CLI::App* save = app.add_subcommand("save", "Show, reset or write the player file (for support)");
    save->require_subcommand(1);
    // These belong to the game, so giving one together with save, as in --frames 5 save show, is a
    // usage error.
    for (CLI::Option* gameOnly : {headless, framesOption, seedOption, screenshot, fps}) {
        save->excludes(gameOnly);
    }
    CLI::App* show = save->add_subcommand("show", "Print the player record as JSON");
    show->add_option("--file", line.File,
                     "Read this copy (a pp.dat.bad, for example) instead of the player file")
        ->type_name("FILE")
        ->check(NotEmpty);
    CLI::App* reset = save->add_subcommand("reset", "Replace the player file with a new record");
    CLI::App* write = save->add_subcommand("write", "Encrypt a JSON player record into the player file");
    write->add_option("FILE", line.File, "The JSON player record")->required()->check(NotEmpty);
    for (CLI::App* replacing : {reset, write}) {
        replacing->add_flag("--force", line.Force, "Replace a player file that cannot be read");
    }
    // An option unknown to show goes up to save and from there to the program, so both levels need
    // fallthrough.
    for (CLI::App* command : {save, show, reset, write}) {
        command->fallthrough();
        command->footer("Also: --data-dir DIR, --assets DIR, --log-level LEVEL, -q, -v (see rungway --help)");
    }

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // --help and --version also arrive as exceptions, with the success code, and print through
        // the library. Other errors become the single line below.
        if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
            app.exit(error, out, err);
            return 0;
        }
        err << "rungway: " << error.what() << " (try " << CommandName(app) << " --help)\n";
        return 2;
    }

    // The count tells an absent option from a given one: --frames 0 asks for zero frames, while no
    // --frames leaves the optional empty. The seed works the same way, so 0 is a usable seed.
    if (framesOption->count() > 0) {
        line.Frames = static_cast<int>(frames);
    }
    if (seedOption->count() > 0) {
        line.Seed = seed;
    }
    // At most one of the three is set here. -v counts, so -vv gives 2 and selects Events. The
    // level warning has no branch: like no option at all, it leaves the value line already had,
    // Warning by default.
    if (quiet) {
        line.LogLevel = LogChoice::Error;
    } else if (verbose > 0) {
        line.LogLevel = verbose > 1 ? LogChoice::Events : LogChoice::Info;
    } else if (level == "error") {
        line.LogLevel = LogChoice::Error;
    } else if (level == "info") {
        line.LogLevel = LogChoice::Info;
    } else if (level == "events") {
        line.LogLevel = LogChoice::Events;
    }
    if (show->parsed()) {
        line.Command = CommandLine::Kind::SaveShow;
    } else if (reset->parsed()) {
        line.Command = CommandLine::Kind::SaveReset;
    } else if (write->parsed()) {
        line.Command = CommandLine::Kind::SaveWrite;
    }
    return std::nullopt;
}

std::optional<int> ParseCommandLine(const std::vector<std::string>& words, CommandLine& line,
                                    std::ostream& out, std::ostream& err) {
    // The pointers refer to the strings in words, which outlive the call.
    std::vector<const char*> argv{"rungway"};
    for (const std::string& word : words) {
        argv.push_back(word.c_str());
    }
    return ParseCommandLine(static_cast<int>(argv.size()), argv.data(), line, out, err);
}

void ApplyLogChoice(LogChoice choice) {
    switch (choice) {
        case LogChoice::Error:
            Log::SetThreshold(LogLevel::Error);
            break;
        case LogChoice::Warning:
            Log::SetThreshold(LogLevel::Warning);
            break;
        // Both open the platform log at Info; what sets Events apart is the importance below,
        // which is assigned for every choice, so a later call also undoes Events.
        case LogChoice::Info:
        case LogChoice::Events:
            Log::SetThreshold(LogLevel::Info);
            break;
    }
    LogSystem::LogImportanceParam = choice == LogChoice::Events ? LogSystem::LogImportance::events
                                                                : LogSystem::LogImportance::unimportant;
}
