/*
 * Builds a CommandLine from argv with the CLI11 library. The Add functions declare the options and
 * commands on one CLI::App; plain values are written straight into the CommandLine, while values
 * that need narrowing or a presence test go to a Parsed first. After a successful parse, Apply
 * turns that Parsed into the optional fields, the log level and the command. AddGameOptions has to
 * run before AddSaveCommands and AddSimCommand, because those two pass the option pointers it
 * stores to excludes(). Help, version and usage errors all leave the parser as exceptions, which
 * ParseCommandLine turns into exit codes.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <system_error>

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
        // from_chars takes neither a sign nor leading blanks for an unsigned type, so "-1" and
        // "+1" both fail here.
        std::uint64_t seed = 0;
        const char* end = value.data() + value.size();
        const auto [at, problem] = std::from_chars(value.data(), end, seed);
        // Reaching the end of the text rules out "12x", and 18446744073709551616, one past the
        // largest value, comes back as an out-of-range error.
        const bool ok = !value.empty() && problem == std::errc() && at == end;
        return ok ? std::string() : "Value " + value + " not in range 0 to 18446744073709551615";
    },
    "", "seed range");

// A number from 0 to 1. The library's range check lets "nan" through (no comparison with it fails).
const CLI::Validator UnitRange(
    [](std::string& value) {
        // strtof stops at the first character it cannot use, so end tells whether the whole text
        // was a number: "0.5x" stops at the x and is refused.
        char* end = nullptr;
        const float x = std::strtof(value.c_str(), &end);
        // Asking for x >= 0 and x <= 1, not for the opposite, makes "nan" fail, since each
        // comparison with it is false.
        const bool ok = !value.empty() && end == value.c_str() + value.size() && x >= 0 && x <= 1;
        return ok ? std::string() : "Value " + value + " not in range 0 to 1";
    },
    "", "0 to 1");

// A window size "WxH" in screen coordinates, each side from 200 to 8192 (smaller would not hold
// a readable button; larger is no monitor).
bool ParseWindowSize(const std::string& value, int& width, int& height) {
    // Splits at the first x of either case. In "1280x720" that is index 4, which leaves "1280" and
    // "720"; a second x, as in "1280x720x2", stays in the height part and fails there.
    const std::size_t x = value.find_first_of("xX");
    if (x == std::string::npos) {
        return false;
    }
    // Accepts only text that is a number from end to end and within the limits; from != to refuses
    // a missing side, as in "x720". The number is stored before its range is checked, so out may
    // hold a refused value and counts only when the result is true.
    auto number = [](const char* from, const char* to, int& out) {
        const auto [at, problem] = std::from_chars(from, to, out);
        return from != to && problem == std::errc() && at == to && out >= 200 && out <= 8192;
    };
    // A bad width ends the test, and height is then left as it was.
    return number(value.data(), value.data() + x, width) &&
           number(value.data() + x + 1, value.data() + value.size(), height);
}

// Only tests the text: the two sides are dropped here, and Apply reads them again from the stored
// string.
const CLI::Validator WindowSize(
    [](std::string& value) {
        int width = 0, height = 0;
        return ParseWindowSize(value, width, height)
                   ? std::string()
                   : "Value " + value + " is not a size WxH with sides from 200 to 8192";
    },
    "", "window size");

// The deepest command that was reached, for the help hint of a usage error.
std::string CommandName(const CLI::App& app) {
    // Goes down from the program one command at a time and joins the names, so a mistake after
    // "save show" gives "rungway save show". Each round moves to a child of the current command,
    // so the loop ends at the deepest one.
    std::string name = app.get_name();
    for (const CLI::App* at = &app;;) {
        // An empty filter returns every declared subcommand, used or not, which is why parsed() is
        // asked below.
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

// What the options write before it is turned into the command line, and the options and commands
// whose presence counts.
struct Parsed {
    // Stays empty without --log-level, and Apply then keeps the default level.
    std::string Level;
    bool Quiet = false;
    // A count, not a switch: each -v adds one.
    int Verbose = 0;
    // As wide as the bounds of its range check; Apply narrows it to int.
    long long Frames = -1;
    // 0 is a valid seed, so the value cannot show whether --seed was given; SeedOption's count
    // does. Difficulty and DifficultyOption work the same way.
    std::uint64_t Seed = 0;
    int Difficulty = 0;
    // The option and command pointers belong to the CLI::App and are valid only while it lives.
    // They are null until the Add function that declares them has run.
    CLI::Option* Headless = nullptr;
    CLI::Option* FramesOption = nullptr;
    CLI::Option* SeedOption = nullptr;
    CLI::Option* Screenshot = nullptr;
    CLI::Option* Fps = nullptr;
    std::string Window;
    CLI::Option* WindowOption = nullptr;
    CLI::Option* Record = nullptr;
    CLI::Option* KeepReplays = nullptr;
    CLI::Option* DifficultyOption = nullptr;
    CLI::App* Show = nullptr;
    CLI::App* Reset = nullptr;
    CLI::App* Write = nullptr;
    CLI::App* Sim = nullptr;
    CLI::App* Replay = nullptr;
};

// The folders and the log, for every command.
void AddProgramOptions(CLI::App& app, CommandLine& line, Parsed& parsed) {
    // The option keeps a reference to the field and writes it during the parse, so line and parsed
    // must both outlive that call.
    app.add_option("--data-dir", line.DataDir,
                   "Folder of the player and settings files (default: ~/.local/share/Rungway)")
        ->type_name("DIR")
        ->check(NotEmpty);
    app.add_option("--assets", line.AssetsDir,
                   "Folder of Data.json, data.json and sounds/ (default: found next to the program)")
        ->type_name("DIR")
        ->check(NotEmpty);

    CLI::Option* levelOption = app.add_option("--log-level", parsed.Level,
                                              "What the log shows: error, warning (default), info or events")
                                   ->type_name("LEVEL")
                                   ->check(CLI::IsMember({"error", "warning", "info", "events"}));
    CLI::Option* quietOption =
        app.add_flag("-q,--quiet", parsed.Quiet, "Show errors only (--log-level error)");
    // Bound to an int, the flag counts its uses: "-v -v" and "-vv" both give 2.
    CLI::Option* verboseOption =
        app.add_flag("-v,--verbose", parsed.Verbose, "Show info lines; twice, the event trace too");
    // excludes() works in both directions, so these three calls cover each pair among the three
    // options. At most one of them reaches Apply, and the order of its tests decides nothing.
    levelOption->excludes(quietOption)->excludes(verboseOption);
    quietOption->excludes(verboseOption);
}

// How the game itself runs: headless or in a window, for how long, seeded, with a screenshot.
void AddGameOptions(CLI::App& app, CommandLine& line, Parsed& parsed) {
    // Declared first because the options that need a window name it in their excludes(), which
    // requires a pointer that is already set.
    parsed.Headless = app.add_flag("--headless", line.Headless, "Run without a window");
    // The upper bound is the largest int, so the later cast to int cannot lose anything.
    parsed.FramesOption =
        app.add_option("--frames", parsed.Frames, "Stop after N frames (default: run until interrupted)")
            ->type_name("N")
            ->check(CLI::Range(0LL, static_cast<long long>(std::numeric_limits<int>::max())));
    parsed.SeedOption =
        app.add_option("--seed", parsed.Seed, "Seed the random generators (default: from the clock)")
            ->type_name("S")
            ->check(SeedRange);
    parsed.Screenshot =
        app.add_option("--screenshot", line.Screenshot,
                       "Render the frames (90 unless --frames says) and write the last one as PNG, then exit")
            ->type_name("FILE.png")
            ->check(NotEmpty)
            ->excludes(parsed.Headless);
    parsed.Fps = app.add_option("--fps", line.Fps, "Frame rate the window holds: 30 (default) or 60")
                     ->type_name("N")
                     ->check(CLI::IsMember({30, 60}))
                     ->excludes(parsed.Headless);
    // Kept as text because one option fills two fields; the validator has approved the form by the
    // time Apply splits it.
    parsed.WindowOption =
        app.add_option("--window", parsed.Window, "Window size, e.g. 1280x720 (default: 540x960 portrait)")
            ->type_name("WxH")
            ->check(WindowSize)
            ->excludes(parsed.Headless);
    parsed.Record = app.add_option("--record", line.RecordFile, "Also write the replay of each race to FILE")
                        ->type_name("FILE")
                        ->check(NotEmpty)
                        ->excludes(parsed.Headless);
    parsed.KeepReplays =
        app.add_option("--keep-replays", line.KeepReplays,
                       "Races whose replays the data folder keeps, besides the best per level (default 10, "
                       "0: none)")
            ->type_name("N")
            ->check(CLI::Range(0, 10000))
            ->excludes(parsed.Headless);
}

// save show | reset | write: the support tool for the player file; none of the game's options.
void AddSaveCommands(CLI::App& app, CommandLine& line, Parsed& parsed) {
    CLI::App* save = app.add_subcommand("save", "Show, reset or write the player file (for support)");
    // Exactly one of show, reset and write must follow, so "rungway save" alone is a usage error.
    save->require_subcommand(1);
    // The save commands let unknown options through to the program, which would accept the game's
    // options there. A new option in AddGameOptions that means nothing to save must be added to
    // this list to be refused.
    for (CLI::Option* gameOnly : {parsed.Headless, parsed.FramesOption, parsed.SeedOption, parsed.Screenshot,
                                  parsed.Fps, parsed.WindowOption, parsed.Record, parsed.KeepReplays}) {
        save->excludes(gameOnly);
    }
    parsed.Show = save->add_subcommand("show", "Print the player record as JSON");
    parsed.Show
        ->add_option("--file", line.File,
                     "Read this copy (a pp.dat.bad, for example) instead of the player file")
        ->type_name("FILE")
        ->check(NotEmpty);
    parsed.Reset = save->add_subcommand("reset", "Replace the player file with a new record");
    parsed.Write = save->add_subcommand("write", "Encrypt a JSON player record into the player file");
    // Shares line.File with "show --file"; the two cannot clash, since only one save command can
    // be chosen.
    parsed.Write->add_option("FILE", line.File, "The JSON player record")->required()->check(NotEmpty);
    // show replaces nothing and so has no --force.
    for (CLI::App* replacing : {parsed.Reset, parsed.Write}) {
        replacing->add_flag("--force", line.Force, "Replace a player file that cannot be read");
    }
    // An option that a command does not know is handed to its parent. In "save show --data-dir D"
    // it climbs from show through save to the program, so each step on the way must let it pass.
    // The footer names these options because a command's own help does not list them.
    for (CLI::App* command : {save, parsed.Show, parsed.Reset, parsed.Write}) {
        command->fallthrough();
        command->footer("Also: --data-dir DIR, --assets DIR, --log-level LEVEL, -q, -v (see rungway --help)");
    }
}

// sim: races headless at full speed, for designers.
void AddSimCommand(CLI::App& app, CommandLine& line, Parsed& parsed) {
    CLI::App* sim =
        app.add_subcommand("sim", "Run races headless at full speed and report them (for designers)");
    parsed.Sim = sim;
    // --seed is not excluded, since the seeds of the races are derived from it.
    sim->excludes(parsed.Headless);
    sim->excludes(parsed.FramesOption);
    sim->excludes(parsed.WindowOption);
    sim->add_option("--races", line.SimRaces, "Races to run (default 10)")
        ->type_name("N")
        ->check(CLI::Range(1, 1000000));
    // The pointer serves twice: --campaign and --sweep exclude it below, and Apply asks it whether
    // a difficulty was given.
    parsed.DifficultyOption =
        sim->add_option("--difficulty", parsed.Difficulty, "A fixed difficulty for every race (default 0)")
            ->type_name("D")
            ->check(CLI::Range(0, 1000));
    sim->add_flag("--campaign", line.SimCampaign,
                  "Levels in order from a new record, the difficulty moving as in play")
        ->excludes(parsed.DifficultyOption);
    // Kept so that --skills and --difficulties can need it; either of them without --sweep is a
    // usage error.
    CLI::Option* sweep =
        sim->add_flag("--sweep", line.SimSweep,
                      "--races races for every skill of --skills at every difficulty of --difficulties")
            ->excludes(parsed.DifficultyOption);
    // The delimiter splits "0,0.5,1" into three values, and the range check sees each one by
    // itself. Without the option the list stays empty, which stands for the defaults.
    sim->add_option("--skills", line.SimSkills, "Skills of a sweep (default 0,0.2,0.5,0.7,0.9,1)")
        ->type_name("K,K,...")
        ->delimiter(',')
        ->check(CLI::Range(0.0f, 1.0f))
        ->needs(sweep);
    sim->add_option("--difficulties", line.SimDifficulties, "Difficulties of a sweep (default 0,10,20)")
        ->type_name("D,D,...")
        ->delimiter(',')
        ->check(CLI::Range(0, 1000))
        ->needs(sweep);
    sim->add_option("--race-limit", line.SimRaceLimit,
                    "Game seconds after which a race still running is stopped (default 300)")
        ->type_name("S")
        ->check(CLI::Range(1.0f, 100000.0f));
    sim->add_option("--skill", line.SimSkill, "The autopilot's skill, 0 (weak) to 1 (strong) (default 0.7)")
        ->type_name("K")
        ->check(UnitRange);
    sim->add_option("--jobs", line.SimJobs, "Processes that share the races (default 1)")
        ->type_name("J")
        ->check(CLI::Range(1, 256));
    sim->add_option("--out", line.SimOut, "Write one JSON object per race to FILE (default: standard output)")
        ->type_name("FILE")
        ->check(NotEmpty);
    sim->add_option("--replays", line.SimReplays, "Write a replay of each race into DIR (race-NNNNN.rwr)")
        ->type_name("DIR")
        ->check(NotEmpty);
    sim->add_option("--replay-filter", line.SimReplayFilter,
                    "Which races --replays keeps: all (default), early-fall (the player fell in the first "
                    "10 s) or idle (a bot stood still over 10 s)")
        ->type_name("WHICH")
        ->check(CLI::IsMember({"all", "early-fall", "idle"}));
    sim->footer(
        "Race i uses a seed derived from --seed S (default 1) and i: the same seed gives the same "
        "output, whatever --jobs is.\nAlso: --data-dir DIR, --assets DIR, --log-level LEVEL, -q, -v");
    sim->fallthrough();
}

// replay: a recorded race rebuilt and checked.
void AddReplayCommand(CLI::App& app, CommandLine& line, Parsed& parsed) {
    CLI::App* replay =
        app.add_subcommand("replay", "Watch a recorded race in the window; with --headless, check it");
    // --headless is not excluded here: it selects the check of the recording instead of the
    // window.
    parsed.Replay = replay;
    replay->add_option("FILE", line.ReplayFile, "The replay file")->required()->check(NotEmpty);
    // ReplayFrame is an int, so the check ends at the largest int and refuses 2147483648.
    replay->add_option("--frame", line.ReplayFrame, "With --screenshot: the steps to play first (default 0)")
        ->type_name("N")
        ->check(CLI::Range(0, std::numeric_limits<int>::max()));
    replay
        ->add_option("--turn", line.ReplayTurn,
                     "The view turned this many quarters round the tower (default 0)")
        ->type_name("0-3")
        ->check(CLI::Range(0, 3));
    replay->add_option("--yaw", line.ReplayYaw, "The view turned this many degrees more round the tower")
        ->type_name("DEG")
        ->check(CLI::Range(-360.0f, 360.0f));
    replay
        ->add_option("--raise", line.ReplayRaise,
                     "The view raised this many degrees above the race's camera (negative: lowered; held to "
                     "what the view allows)")
        ->type_name("DEG")
        ->check(CLI::Range(-180.0f, 180.0f));
    // The bounds repeat the values of FreeLook's NearestZoom and FarthestZoom; a change to those
    // has to be made here and in the help text too.
    replay
        ->add_option("--zoom", line.ReplayZoom,
                     "The view this many times as far from what it looks at (0.3 to 4, default 1)")
        ->type_name("F")
        ->check(CLI::Range(0.3f, 4.0f));
    replay->footer(
        "In the window: Space pauses, Right steps while paused, Up and Down change the speed; dragging "
        "with the mouse or one finger turns the view round the tower and raises or lowers it, the wheel, "
        "a pinch, + and - or PageUp and PageDown bring it nearer or farther, Left turns it a quarter "
        "round the tower and C goes back to the race's own camera (the race itself is never touched); "
        "--screenshot F.png --frame N writes the frame after N steps, paused. --headless rebuilds the race "
        "without a window, prints its outcome and checks it against the recording step by step (exit "
        "code 1 when it differs or the file cannot be used). --fps 60 and --frames N (closing after N "
        "frames, "
        "their times logged with -v) measure how evenly the window draws a race.\nAlso: --assets DIR, "
        "--log-level LEVEL, -q, -v");
    replay->fallthrough();
}

// What was parsed, into the line: the values given, the log level and the command chosen.
void Apply(const Parsed& parsed, CommandLine& line) {
    // The presence of the option decides, not its value, so "--frames 0" is stored as 0 while a
    // missing --frames leaves the field empty.
    if (parsed.FramesOption->count() > 0) {
        line.Frames = static_cast<int>(parsed.Frames);
    }
    if (parsed.SeedOption->count() > 0) {
        line.Seed = parsed.Seed;
    }
    if (parsed.WindowOption->count() > 0) {
        // The result needs no test: the WindowSize validator has already passed the same text
        // through the same function.
        ParseWindowSize(parsed.Window, line.WindowWidth, line.WindowHeight);
    }
    // "warning" has no branch because it is the default already in line.LogLevel, and a missing
    // option ends up there the same way.
    if (parsed.Quiet) {
        line.LogLevel = LogChoice::Error;
    } else if (parsed.Verbose > 0) {
        // One -v gives Info; two or more give Events.
        line.LogLevel = parsed.Verbose > 1 ? LogChoice::Events : LogChoice::Info;
    } else if (parsed.Level == "error") {
        line.LogLevel = LogChoice::Error;
    } else if (parsed.Level == "info") {
        line.LogLevel = LogChoice::Info;
    } else if (parsed.Level == "events") {
        line.LogLevel = LogChoice::Events;
    }
    // With no command parsed, Command keeps its default, Game. save has no branch of its own,
    // because the parser insists on one of its subcommands.
    if (parsed.Show->parsed()) {
        line.Command = CommandLine::Kind::SaveShow;
    } else if (parsed.Reset->parsed()) {
        line.Command = CommandLine::Kind::SaveReset;
    } else if (parsed.Write->parsed()) {
        line.Command = CommandLine::Kind::SaveWrite;
    } else if (parsed.Replay->parsed()) {
        line.Command = CommandLine::Kind::Replay;
    } else if (parsed.Sim->parsed()) {
        line.Command = CommandLine::Kind::Sim;
        // Left empty when not given, so that the simulator can tell "no fixed difficulty" from a
        // fixed 0.
        if (parsed.DifficultyOption->count() > 0) {
            line.SimDifficulty = parsed.Difficulty;
        }
    }
}

}  // namespace

std::optional<int> ParseCommandLine(int argc, const char* const* argv, CommandLine& line, std::ostream& out,
                                    std::ostream& err) {
    // The fixed name makes help and errors say "rungway", whatever argv[0] holds.
    CLI::App app{"Race your rivals up the ladders of a tower.", "rungway"};
    app.set_version_flag("--version", RUNGWAY_VERSION);
    // Options of the whole program may also follow a subcommand.
    app.fallthrough();

    // Lives beside app until the end of the function: the options write into it, and Apply uses
    // the pointers it holds into app.
    Parsed parsed;
    AddProgramOptions(app, line, parsed);
    AddGameOptions(app, line, parsed);
    AddSaveCommands(app, line, parsed);
    AddSimCommand(app, line, parsed);
    AddReplayCommand(app, line, parsed);

    try {
        // Throws for --help and --version as well as for mistakes; only a command line that should
        // run gets past it.
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Help and version carry the success code, and exit() prints their text on out.
        if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
            app.exit(error, out, err);
            return 0;
        }
        // The library has its own number for each kind of error; all of them become 2 here. The
        // hint names the command that was reached, so that its own help is suggested.
        err << "rungway: " << error.what() << " (try " << CommandName(app) << " --help)\n";
        return 2;
    }
    Apply(parsed, line);
    return std::nullopt;
}

std::optional<int> ParseCommandLine(const std::vector<std::string>& words, CommandLine& line,
                                    std::ostream& out, std::ostream& err) {
    // The first entry stands for the program's name, which the parser skips. The other pointers
    // refer to the strings in words, which outlive the call.
    std::vector<const char*> argv{"rungway"};
    for (const std::string& word : words) {
        argv.push_back(word.c_str());
    }
    return ParseCommandLine(static_cast<int>(argv.size()), argv.data(), line, out, err);
}
