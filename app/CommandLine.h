#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

// How much the program logs: each level shows itself and everything more severe. Events adds
// the bus trace to info.
enum class LogChoice { Error, Warning, Info, Events };

// Everything the command line chose. Each command reads only its own fields.
struct CommandLine {
    enum class Kind { Game, SaveShow, SaveReset, SaveWrite, Sim, Replay };

    Kind Command = Kind::Game;
    LogChoice LogLevel = LogChoice::Warning;
    std::string DataDir;    // empty: the per-user folder
    std::string AssetsDir;  // empty: found next to the program

    // The game.
    bool Headless = false;
    std::optional<int> Frames;  // none: run until interrupted
    std::optional<std::uint64_t> Seed;
    // The window: write the last frame here as PNG and exit (empty: play on); the frame rate to
    // hold (0: the game's own 30).
    std::string Screenshot;
    int Fps = 0;
    // The window's size in screen coordinates (0: the portrait default).
    int WindowWidth = 0;
    int WindowHeight = 0;
    // The window records every race: the last KeepReplays in the data folder's replays/ (0: none
    // there), and each one to RecordFile when named.
    int KeepReplays = 10;
    std::string RecordFile;

    // The save tool: the JSON file of "write", the copy "show --file" reads, and whether "reset"
    // or "write" may replace a file they cannot read.
    std::string File;
    bool Force = false;

    // The race simulator (the seed is Seed, 1 when not given).
    int SimRaces = 10;
    std::optional<int> SimDifficulty;  // none: 0, or the campaign's own
    bool SimCampaign = false;
    float SimSkill = 0.7f;
    int SimJobs = 1;
    std::string SimOut;  // empty: standard output
    // A grid of skills x difficulties (empty lists: the sweep's defaults).
    bool SimSweep = false;
    std::vector<float> SimSkills;
    std::vector<int> SimDifficulties;
    float SimRaceLimit = 300;

    // A replay per race goes here (empty: none), for the races the filter takes.
    std::string SimReplays;
    std::string SimReplayFilter = "all";

    // The replay command: the file to play (with --headless: to check), and the step after which
    // --screenshot takes its frame.
    std::string ReplayFile;
    int ReplayFrame = 0;
    // The view at the start: quarter turns round the tower, degrees more round it, degrees raised
    // (negative: lowered) and times as far (a drag, the wheel and Left change it while watching).
    int ReplayTurn = 0;
    float ReplayYaw = 0;
    float ReplayRaise = 0;
    float ReplayZoom = 1;
};

// Parses argv (argv[0] is the program). Returns the exit code when the program must stop now:
// 0 after --help or --version (printed on out), 2 after a usage error (one line on err naming the
// option and how to ask for help). nullopt when line is filled and the command should run.
std::optional<int> ParseCommandLine(int argc, const char* const* argv, CommandLine& line, std::ostream& out,
                                    std::ostream& err);

// The same for a list of words after the program name (tests).
std::optional<int> ParseCommandLine(const std::vector<std::string>& words, CommandLine& line,
                                    std::ostream& out, std::ostream& err);

// The program's version, as --version prints it.
const char* ProgramVersion();

// Sets the platform log threshold and the game's diagnostic threshold together.
void ApplyLogChoice(LogChoice choice);
