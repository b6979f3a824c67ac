/*
 * Drives the built program as a user would, through a shell, and checks its exit code, its printed
 * text and the files it leaves. A test builds an argument string with paths from In, Rungway runs
 * it through RunIn in the test's own cwd folder, and the Result comes back for checking. Later
 * runs in a test build on the data folder left by earlier ones, so the order of runs matters.
 * RUNGWAY_PROGRAM and RUNGWAY_ASSETS_FROM_PROGRAM have to be defined by the build.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "game/PlayerFile.h"
#include "game/SaveRecords.h"
#include "game/SaveSettings.h"
#include "platform/storage/FileIO.h"

namespace {

namespace fs = std::filesystem;

struct Result {
    // Stays -1 when the shell could not be started, and is set to -1 when it did not exit
    // normally, so it never equals an expected code.
    int Exit = -1;
    std::string Output;  // stdout and stderr together
};

// Runs a shell command line in folder and collects what it prints.
Result RunIn(const std::string& folder, const std::string& command) {
    Result result;
    // The redirection binds to the command after &&, which puts its error text into the pipe too.
    // The folder stands in single quotes, so its path must not contain one.
    FILE* pipe = ::popen(("cd '" + folder + "' && " + command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    char buffer[4096];
    // fread returns 0 at the end of the stream, which ends the loop; a shorter last block is
    // appended with its real length.
    while (const std::size_t read = std::fread(buffer, 1, sizeof buffer, pipe)) {
        result.Output.append(buffer, read);
    }
    const int status = ::pclose(pipe);
    // pclose returns a wait status, not the exit code, so the code has to be unpacked from it.
    result.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// The built program, started from a fresh folder with no save settings in its environment.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = fs::path(::testing::TempDir()) / "rungway-program-XXXXXX";
        // mkdtemp replaces the six X in place, so it needs the string's own writable buffer, and
        // pattern holds the real path afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        _root = pattern;
        fs::create_directories(_root + "/cwd");
    }
    void TearDown() override {
        // With an error code remove_all does not throw, so a failed clean-up cannot fail the test.
        std::error_code ignored;
        fs::remove_all(_root, ignored);
    }

    Result Rungway(const std::string& arguments, const std::string& environment = "") const {
        // env removes the three variables first and then applies the assignments in environment,
        // so a test can set one of them again. The arguments are pasted in unquoted, so callers
        // quote their own paths.
        return RunIn(_root + "/cwd", "env -u RUNGWAY_SAVE_PASSWORD -u RUNGWAY_SAVE_SALT -u RUNGWAY_SAVE_IV " +
                                         environment + " '" + std::string(RUNGWAY_PROGRAM) + "' " +
                                         arguments);
    }

    std::string In(const std::string& name) const { return _root + "/" + name; }

    std::string _root;
};

TEST_F(ProgramTest, AMistypedPasswordForOneStartLosesNoSavedGame) {
    const std::string data = "--data-dir '" + In("data") + "'";
    PlayerSaveDataObject progress;
    progress.CurrentLevel = 23;
    progress.CurrentPoints = 4100;
    progress.DifficultyLevel = 6;
    ASSERT_TRUE(FileIO::WriteAllTextAtomic(In("progress.json"), progress.ToJson()));
    Result run = Rungway("save write '" + In("progress.json") + "' " + data);
    ASSERT_EQ(run.Exit, 0) << run.Output;

    // The assignment holds for this one start. The saved file does not decode with that password,
    // and the program must move it aside and still exit with 0.
    run = Rungway("--headless --frames 30 " + data, "RUNGWAY_SAVE_PASSWORD=MistypedPasswrd");
    ASSERT_EQ(run.Exit, 0) << run.Output;
    EXPECT_NE(run.Output.find("pp.dat.bad"), std::string::npos) << run.Output;
    // The file of the mistyped start cannot be read now: it is kept too, under the next name.
    run = Rungway("--headless --frames 30 " + data);
    ASSERT_EQ(run.Exit, 0) << run.Output;
    EXPECT_NE(run.Output.find("pp.dat.bad.2"), std::string::npos) << run.Output;

    ASSERT_TRUE(fs::exists(In("data/pp.dat.bad")));
    // Reading the first copy with the normal settings proves that the second start did not
    // overwrite it.
    run = Rungway("save show --file '" + In("data/pp.dat.bad") + "'");
    ASSERT_EQ(run.Exit, 0) << run.Output;
    EXPECT_EQ(run.Output, progress.ToJson() + "\n");
}

TEST_F(ProgramTest, AMovedProgramFindsTheAssetsBesideIt) {
    const fs::path program(RUNGWAY_PROGRAM);
    const fs::path assets = (program.parent_path() / RUNGWAY_ASSETS_FROM_PROGRAM).lexically_normal();
    ASSERT_TRUE(fs::exists(assets / "Data.json")) << assets;
    fs::create_directories(In("moved/bin"));
    fs::copy_file(program, In("moved/bin/rungway"));
    const std::string moved =
        "'" + In("moved/bin/rungway") + "' --headless --frames 30 --data-dir '" + In("data") + "'";

    // No assets lie beside the copied program yet, so this start must fail.
    Result run = RunIn(In("cwd"), moved);
    EXPECT_EQ(run.Exit, 1) << run.Output;
    EXPECT_NE(run.Output.find("--assets DIR"), std::string::npos) << run.Output;
    // The first newline is also the last character, so the output is exactly one line. Empty
    // output would pass too, as both sides are then npos; the search for text above rules that
    // out.
    EXPECT_EQ(run.Output.find('\n'), run.Output.size() - 1) << run.Output;
    // The failed start must not have created the data folder.
    EXPECT_FALSE(fs::exists(In("data")));

    // A recursive copy creates the target folder but not its missing parents.
    fs::create_directories(In("moved/bin") / fs::path(RUNGWAY_ASSETS_FROM_PROGRAM).parent_path());
    fs::copy(assets, (In("moved/bin") / fs::path(RUNGWAY_ASSETS_FROM_PROGRAM)).lexically_normal(),
             fs::copy_options::recursive);
    run = RunIn(In("cwd"), moved);
    EXPECT_EQ(run.Exit, 0) << run.Output;
    EXPECT_TRUE(fs::exists(In("data/pp.dat")));
}

TEST_F(ProgramTest, StartUpFailuresAreOneLine) {
    const fs::path assets =
        (fs::path(RUNGWAY_PROGRAM).parent_path() / RUNGWAY_ASSETS_FROM_PROGRAM).lexically_normal();
    fs::copy(assets, In("assets"), fs::copy_options::recursive);
    // The JSON breaks off after the colon, so the file exists but cannot be parsed.
    ASSERT_TRUE(FileIO::WriteAllTextAtomic(In("assets/Data.json"), "{\"BaseLadderCapacity\": "));
    // A regular file cannot have a folder below it, so file/sub can never become the data folder.
    ASSERT_TRUE(FileIO::WriteAllTextAtomic(In("file"), "not a folder"));
    struct Case {
        std::string Arguments;
        int Exit;
        const char* Fragment;
    };
    for (const Case& c : std::vector<Case>{
             {"--assets '" + In("assets") + "'", 1, "Data.json"},
             {"--assets '" + In("none") + "'", 1, "none"},
             {"--data-dir '" + In("file") + "/sub'", 2, "--data-dir"},
         }) {
        const Result run = Rungway("--headless --frames 30 " + c.Arguments);
        EXPECT_EQ(run.Exit, c.Exit) << run.Output;
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix.
        EXPECT_EQ(run.Output.rfind("rungway: ", 0), 0u) << run.Output;
        EXPECT_EQ(run.Output.find('\n'), run.Output.size() - 1) << run.Output;
        EXPECT_NE(run.Output.find(c.Fragment), std::string::npos) << run.Output;
    }
}

TEST_F(ProgramTest, TheLogLevelChoosesWhatIsPrinted) {
    const std::string game = "--headless --frames 30 --data-dir '" + In("data") + "' ";
    Result run = Rungway(game);
    ASSERT_EQ(run.Exit, 0) << run.Output;
    EXPECT_EQ(run.Output.find("[info]"), std::string::npos) << run.Output;

    run = Rungway(game + "-v");
    ASSERT_EQ(run.Exit, 0) << run.Output;
    EXPECT_NE(run.Output.find("[info] rungway: ran 30 frames"), std::string::npos) << run.Output;
    EXPECT_EQ(run.Output.find("Emmiting event:"), std::string::npos) << run.Output;

    run = Rungway(game + "--log-level=events");
    ASSERT_EQ(run.Exit, 0) << run.Output;
    EXPECT_NE(run.Output.find("Emmiting event:"), std::string::npos) << run.Output;

    // This adds a second --frames after the 30 already in game. Its value is above 2147483647, the
    // largest signed 32-bit number, and must be refused as a usage error.
    run = Rungway(game + "--frames 3000000000");
    EXPECT_EQ(run.Exit, 2) << run.Output;
    EXPECT_EQ(run.Output.find('\n'), run.Output.size() - 1) << run.Output;
}

}  // namespace
