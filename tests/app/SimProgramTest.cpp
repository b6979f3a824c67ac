/*
 * Runs the built program through the shell and judges it from outside, by its exit code, its
 * printed text and the files it leaves. The fixture gives each test a fresh folder for those files
 * and removes it afterwards. Simulated races supply the material: their result lines are compared
 * between runs, and their replays are checked headless, corrupted on purpose, or drawn to
 * pictures. The tests that draw pictures skip themselves where the program reports that it has no
 * GLES.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/render/ImageFile.h"
#include "tests/app/ShellCommand.h"

namespace {

namespace fs = std::filesystem;

// Returns the whole content, or an empty string if the file cannot be opened. Text mode also suits
// the replay files, because POSIX streams do not translate bytes.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Keeps one uniquely named folder per test, so that tests running at the same time do not meet
// each other's files.
class SimProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = fs::path(::testing::TempDir()) / "rungway-sim-program-XXXXXX";
        // mkdtemp writes the final name over the six X's in place, so it needs the string's own
        // writable buffer. The folder name is taken over after that has succeeded.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        _root = pattern;
    }
    void TearDown() override {
        // With an error_code, remove_all reports a failed removal there instead of throwing out of
        // the teardown.
        std::error_code ignored;
        fs::remove_all(_root, ignored);
    }
    // The program path and the data folder are quoted here, but the arguments reach the shell as
    // they are, so callers put quotes round their own paths.
    Result Sim(const std::string& arguments) const {
        return RunCommand("'" + std::string(RUNGWAY_PROGRAM) + "' --data-dir '" + _root + "' sim " +
                          arguments);
    }
    std::string _root;
};

TEST_F(SimProgramTest, SameSeedGivesTheSameFileWhateverTheJobs) {
    const std::string a = _root + "/a.jsonl";
    const std::string b = _root + "/b.jsonl";
    const std::string c = _root + "/c.jsonl";
    const Result first = Sim("--races 20 --seed 1 --out '" + a + "'");
    ASSERT_EQ(first.Exit, 0) << first.Output;
    ASSERT_EQ(Sim("--races 20 --seed 1 --out '" + b + "'").Exit, 0);
    const Result parallel = Sim("--races 20 --seed 1 --jobs 4 --out '" + c + "'");
    ASSERT_EQ(parallel.Exit, 0) << parallel.Output;
    const std::string text = ReadFile(a);
    // The file has one line per race. Checking the count first keeps the two comparisons below
    // from passing on empty texts.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 20);
    EXPECT_EQ(ReadFile(b), text);
    EXPECT_EQ(ReadFile(c), text);
    // The summary table, with the speed the machine reached.
    for (const char* row :
         {"podium rate", "fall rate", "median race length", "coins per race", "x real time"}) {
        EXPECT_NE(first.Output.find(row), std::string::npos) << row << "\n" << first.Output;
    }
}

TEST_F(SimProgramTest, BadOptionsAreOneLineAndExitTwo) {
    // The 21 lies one past the limit. The 25 comes after a valid 0, so the whole list has to be
    // checked and not just its first element.
    for (const char* arguments : {"--races 0", "--jobs 999", "--skill -0.5", "--out /nonexistent/dir/x.jsonl",
                                  // The shipped game's top difficulty is 20.
                                  "--difficulty 21", "--sweep --difficulties 0,25"}) {
        SCOPED_TRACE(arguments);
        const Result result = Sim(arguments);
        EXPECT_EQ(result.Exit, 2);
        EXPECT_EQ(std::count(result.Output.begin(), result.Output.end(), '\n'), 1) << result.Output;
    }
}

TEST_F(SimProgramTest, AnInterruptedRunRemovesItsTemporaryDataFolders) {
    // The script below counts the entries of this folder, so it must exist beforehand. The second
    // case also relies on the first having left it empty, or the count would reach three too
    // early.
    fs::create_directories(_root + "/tmp");
    struct Case {
        const char* What;
        const char* Signal;
        int Jobs;
    };
    const Case cases[] = {{"Ctrl+C, one job", "INT", 1}, {"SIGTERM, three jobs", "TERM", 3}};
    // The script starts the program in the background and looks for one folder per job, up to 200
    // times with 0.02 s between looks, so for roughly 4 s at least. It then waits 0.3 s more and
    // sends the signal, even if the folders never appeared.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // The run is stopped once its jobs have made their folders and started racing.
        const std::string script = "TMPDIR='" + _root + "/tmp' '" + std::string(RUNGWAY_PROGRAM) +
                                   "' sim --races 400 --jobs " + std::to_string(c.Jobs) + " --out '" + _root +
                                   "/races.jsonl' & pid=$!; for i in $(seq 200); do [ \"$(ls '" + _root +
                                   "/tmp' | wc -l)\" -ge " + std::to_string(c.Jobs) +
                                   " ] && break; sleep 0.02; done; sleep 0.3; kill -" + c.Signal +
                                   " $pid; wait $pid; echo \"exit=$?\"";
        // RunCommand appends its redirection to the end of the text. The braces make it cover the
        // whole group; without them it would apply to the last echo alone and the program's own
        // stderr would be lost.
        const Result run = RunCommand("{ " + script + "; }");
        // The shell's exit code is that of the echo, so the program's code is read from the
        // printed text. Both signals must give 130, which is 128 plus SIGINT's 2. A program simply
        // killed by SIGTERM would show 143.
        EXPECT_NE(run.Output.find("exit=130"), std::string::npos) << run.Output;
        EXPECT_NE(run.Output.find("sim: interrupted after"), std::string::npos) << run.Output;
        EXPECT_TRUE(fs::is_empty(_root + "/tmp")) << run.Output;
    }
}

}  // namespace

namespace {

// Replays of simulated races as a user makes and checks them, from any number of jobs; a file
// corrupted in five ways gets five different lines and exit code 1.
TEST_F(SimProgramTest, ReplaysOfSimulatedRacesCheckIdenticalAndBadFilesAreOneLine) {
    const std::string folder = _root + "/replays";
    const Result sim = Sim("--races 4 --seed 3 --jobs 2 --replays '" + folder + "'");
    ASSERT_EQ(sim.Exit, 0) << sim.Output;
    const std::string program = "'" + std::string(RUNGWAY_PROGRAM) + "' replay ";
    for (int race = 0; race < 4; ++race) {
        char name[32];
        // Races count from 0 and are padded to five digits, so race 3 is /race-00003.rwr.
        std::snprintf(name, sizeof name, "/race-%05d.rwr", race);
        const Result replay = RunCommand(program + "'" + folder + name + "' --headless");
        EXPECT_EQ(replay.Exit, 0) << replay.Output;
        EXPECT_NE(replay.Output.find("identical to the recording"), std::string::npos) << replay.Output;
    }
    const std::string good = ReadFile(folder + "/race-00000.rwr");
    // The inner search finds the line that starts with "body", and the added 1 steps over the
    // newline in front of it. The outer search finds the end of that line, so body is the index of
    // the first byte after it.
    const std::size_t body = good.find('\n', good.find("\nbody ") + 1) + 1;
    std::string flipped = good;
    // Exclusive or with 1 flips the lowest bit, so the byte is certain to change while the file
    // keeps its length.
    flipped[body + 20] = static_cast<char>(flipped[body + 20] ^ 1);
    std::string version = good;
    // The replacement is 16 characters long as well, so just the start of the file changes and
    // what follows keeps its place.
    version.replace(0, 16, "rungway-replay 9");
    std::string data = good;
    // The 6 skips the newline, the word "data" and its space, which puts the change on the first
    // four characters of the value.
    data.replace(good.find("\ndata ") + 6, 4, "ffff");
    // Each pair holds the start of the expected error and the bytes to write. In the first, the
    // space after \x04 also ends the hex escape, which would otherwise take in the letter a.
    const std::pair<std::string, std::string> bad[] = {
        {"not a replay file", "PK\x03\x04 an archive"},
        {"replay format version 9", version},
        {"replay was recorded on other game data", data},
        {"replay is truncated", good.substr(0, good.size() - 100)},
        {"replay is damaged", flipped},
    };
    for (const auto& [error, bytes] : bad) {
        SCOPED_TRACE(error);
        const std::string path = _root + "/bad.rwr";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        const Result replay = RunCommand(program + "'" + path + "' --headless");
        EXPECT_EQ(replay.Exit, 1);
        // Searching backwards from position 0 can match at the very start alone, so this is a
        // prefix test.
        EXPECT_EQ(replay.Output.rfind("replay: " + path + ": " + error, 0), 0u) << replay.Output;
        EXPECT_EQ(std::count(replay.Output.begin(), replay.Output.end(), '\n'), 1) << replay.Output;
    }
}

}  // namespace

namespace {

// A simulated race watched in the window offscreen: the frame after 300 steps is written paused,
// and the player's own data folder is left alone.
TEST_F(SimProgramTest, AReplayIsShownPausedAtTheFrameAsked) {
    const std::string folder = _root + "/replays";
    ASSERT_EQ(Sim("--races 1 --seed 2 --replays '" + folder + "'").Exit, 0);
    const std::string shot = _root + "/paused.png";
    const Result run = RunCommand(
        "SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=2 '" + std::string(RUNGWAY_PROGRAM) + "' --data-dir '" +
        _root + "/player' replay '" + folder + "/race-00000.rwr' --screenshot '" + shot + "' --frame 300");
    // A failure that mentions GLES means this machine cannot draw, so the test is skipped. Other
    // failures go on to the assertion below.
    if (run.Exit != 0 && run.Output.find("GLES") != std::string::npos) {
        GTEST_SKIP() << run.Output;
    }
    ASSERT_EQ(run.Exit, 0) << run.Output;
    EXPECT_EQ(run.Output.find("Anal type"), std::string::npos)
        << "analytics lines show only at -v: " << run.Output;
    // file_size throws if the file is missing, which gtest reports as a failure, so this also
    // checks that the picture was written.
    EXPECT_GT(fs::file_size(shot), 10000u);
    EXPECT_FALSE(fs::exists(_root + "/player/pp.dat"));
    const Result bad = RunCommand("SDL_VIDEODRIVER=offscreen '" + std::string(RUNGWAY_PROGRAM) +
                                  "' replay '" + shot + "' --screenshot '" + _root + "/x.png'");
    EXPECT_EQ(bad.Exit, 1);
    EXPECT_NE(bad.Output.find("not a replay file"), std::string::npos) << bad.Output;
}

// The view turned round the tower (by quarters or degrees), or raised and drawn back, shows the
// race from elsewhere at the same step: most of the picture changes, and a whole turn of four
// quarters is refused as a usage error.
TEST_F(SimProgramTest, AReplaysViewTurnsRoundTheTower) {
    const std::string folder = _root + "/replays";
    ASSERT_EQ(Sim("--races 1 --seed 2 --replays '" + folder + "'").Exit, 0);
    int shots = 0;
    // Takes one picture of the race at frame 300 with the given view options, each under a new
    // file name so that an earlier picture cannot be read by mistake. The image stays empty if the
    // run fails. ADD_FAILURE is used because the ASSERT macros return without a value, which a
    // lambda returning an Image does not allow.
    const auto shoot = [&](const std::string& view) {
        const std::string shot = _root + "/view" + std::to_string(shots++) + ".png";
        const Result run =
            RunCommand("SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=2 '" + std::string(RUNGWAY_PROGRAM) +
                       "' --data-dir '" + _root + "/player' replay '" + folder +
                       "/race-00000.rwr' --screenshot '" + shot + "' --frame 300 " + view);
        Image image;
        if (run.Exit == 0) {
            EXPECT_TRUE(ReadImage(shot, image)) << shot;
        } else if (run.Output.find("GLES") == std::string::npos) {
            ADD_FAILURE() << run.Output;
        }
        return image;
    };
    // This picture is both the reference for the others and the probe for a usable window.
    const Image ahead = shoot("--turn 0");
    if (ahead.Pixels.empty()) {
        GTEST_SKIP() << "no GLES 3 window here";
    }
    for (const char* view : {"--turn 2", "--yaw 120", "--raise 45 --zoom 2.5"}) {
        SCOPED_TRACE(view);
        const Image other = shoot(view);
        // The loop below uses one index for both buffers, so they must be equally long. This also
        // stops the test if a later picture came back empty.
        ASSERT_EQ(other.Pixels.size(), ahead.Pixels.size());
        std::size_t changed = 0;
        // Pixels are taken four bytes at a time, and the fourth byte is left out of the
        // comparison.
        for (std::size_t i = 0; i + 3 < ahead.Pixels.size(); i += 4) {
            int difference = 0;
            for (std::size_t c = 0; c < 3; ++c) {
                difference +=
                    std::abs(static_cast<int>(ahead.Pixels[i + c]) - static_cast<int>(other.Pixels[i + c]));
            }
            // The differences of three bytes are summed: 8 in each makes 24 and does not count,
            // while one more makes 25 and does.
            changed += difference > 24 ? 1 : 0;
        }
        // The first division by 4 turns bytes into pixels, the second takes a quarter of them. A
        // picture of 400 by 400 has 640000 bytes and needs more than 40000 changed pixels.
        EXPECT_GT(changed, ahead.Pixels.size() / 4 / 4) << "the view looks like the one ahead";
    }
    EXPECT_EQ(
        RunCommand("'" + std::string(RUNGWAY_PROGRAM) + "' replay '" + folder + "/race-00000.rwr' --turn 4")
            .Exit,
        2);
}

}  // namespace
