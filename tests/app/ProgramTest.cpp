/*
 * Runs the built program as a child process through the shell and judges it by its exit code, its
 * output and the files it leaves. Each test gets a fresh folder whose cwd subfolder is the working
 * folder; Rungway starts the built binary there with the save variables unset, and RunIn takes
 * other command lines, such as a moved copy or several programs at once. RUNGWAY_PROGRAM gives the
 * binary and RUNGWAY_ASSETS_FROM_PROGRAM the way from its folder to the assets. Tests that draw
 * skip where there is no OpenGL ES 3, and one also needs a private mount namespace.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/PlayerFile.h"
#include "game/SaveRecords.h"
#include "game/SaveSettings.h"
#include "platform/storage/FileIO.h"
#include "tests/app/ShellCommand.h"

namespace {

namespace fs = std::filesystem;

// Runs a shell command line in folder and collects what it prints.
Result RunIn(const std::string& folder, const std::string& command) {
    // The folder stands in single quotes, so it may hold spaces but no single quote. With && the
    // command right after cd does not start if the folder cannot be entered.
    return RunCommand("cd '" + folder + "' && " + command);
}

// The built program, started from a fresh folder with no save settings in its environment.
class ProgramTest : public ::testing::Test {
protected:
    // Makes a folder of its own for each test, so no test sees the saves of another.
    void SetUp() override {
        std::string pattern = fs::path(::testing::TempDir()) / "rungway-program-XXXXXX";
        // mkdtemp writes over the six X's in place, so it needs the string's own writable
        // characters; pattern is a real path only after this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        _root = pattern;
        // The working folder lies one level down, so files saved in the current folder are told
        // apart from those in a data folder beside it.
        fs::create_directories(_root + "/cwd");
    }
    void TearDown() override {
        std::error_code ignored;
        // The overload with an error code does not throw, so a failed clean-up does not fail the
        // test.
        fs::remove_all(_root, ignored);
    }

    // The environment text follows the three -u options on env's command line, so a test can set
    // one of those variables again or add -u options of its own. Both texts reach the shell as
    // they are, so callers put the quotes around paths.
    Result Rungway(const std::string& arguments, const std::string& environment = "") const {
        return RunIn(_root + "/cwd", "env -u RUNGWAY_SAVE_PASSWORD -u RUNGWAY_SAVE_SALT -u RUNGWAY_SAVE_IV " +
                                         environment + " '" + std::string(RUNGWAY_PROGRAM) + "' " +
                                         arguments);
    }

    // Gives a path in the test's folder without quotes; commands must add them.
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

    // Under another password the save cannot be read. The start must still succeed, and must keep
    // the file as pp.dat.bad instead of writing over it.
    run = Rungway("--headless --frames 30 " + data, "RUNGWAY_SAVE_PASSWORD=MistypedPasswrd");
    ASSERT_EQ(run.Exit, 0) << run.Output;
    EXPECT_NE(run.Output.find("pp.dat.bad"), std::string::npos) << run.Output;
    // The file of the mistyped start cannot be read now: it is kept too, under the next name.
    run = Rungway("--headless --frames 30 " + data);
    ASSERT_EQ(run.Exit, 0) << run.Output;
    EXPECT_NE(run.Output.find("pp.dat.bad.2"), std::string::npos) << run.Output;

    ASSERT_TRUE(fs::exists(In("data/pp.dat.bad")));
    // Read with the usual password again, the file kept first must give exactly the JSON written
    // at the beginning, so neither start has changed it.
    run = Rungway("save show --file '" + In("data/pp.dat.bad") + "'");
    ASSERT_EQ(run.Exit, 0) << run.Output;
    EXPECT_EQ(run.Output, progress.ToJson() + "\n");
}

TEST_F(ProgramTest, AMovedProgramFindsTheAssetsBesideIt) {
    const fs::path program(RUNGWAY_PROGRAM);
    // lexically_normal folds any . and .. in the text alone, without looking at the disk.
    const fs::path assets = (program.parent_path() / RUNGWAY_ASSETS_FROM_PROGRAM).lexically_normal();
    ASSERT_TRUE(fs::exists(assets / "Data.json")) << assets;
    fs::create_directories(In("moved/bin"));
    fs::copy_file(program, In("moved/bin/rungway"));
    const std::string moved =
        "'" + In("moved/bin/rungway") + "' --headless --frames 30 --data-dir '" + In("data") + "'";

    // First without assets: code 1, one line that points to --assets, and no data folder, so a
    // start that fails here leaves nothing behind.
    Result run = RunIn(In("cwd"), moved);
    EXPECT_EQ(run.Exit, 1) << run.Output;
    EXPECT_NE(run.Output.find("--assets DIR"), std::string::npos) << run.Output;
    EXPECT_EQ(run.Output.find('\n'), run.Output.size() - 1) << run.Output;
    EXPECT_FALSE(fs::exists(In("data")));

    // fs::copy makes the target folder itself but not the folders above it, so those come first.
    fs::create_directories(In("moved/bin") / fs::path(RUNGWAY_ASSETS_FROM_PROGRAM).parent_path());
    fs::copy(assets, (In("moved/bin") / fs::path(RUNGWAY_ASSETS_FROM_PROGRAM)).lexically_normal(),
             fs::copy_options::recursive);
    run = RunIn(In("cwd"), moved);
    EXPECT_EQ(run.Exit, 0) << run.Output;
    EXPECT_TRUE(fs::exists(In("data/pp.dat")));
}

// A copy of the program with its asset folder beside it, laid out as an install is; fonts: whether
// the shipped font goes along.
std::string CopyProgram(const std::string& to, bool fonts) {
    const fs::path program(RUNGWAY_PROGRAM);
    const fs::path assets = (program.parent_path() / RUNGWAY_ASSETS_FROM_PROGRAM).lexically_normal();
    fs::create_directories(to + "/bin");
    fs::copy_file(program, to + "/bin/rungway");
    const fs::path copy = (fs::path(to + "/bin") / RUNGWAY_ASSETS_FROM_PROGRAM).lexically_normal();
    fs::create_directories(copy.parent_path());
    fs::copy(assets, copy, fs::copy_options::recursive);
    if (!fonts) {
        fs::remove_all(copy / "fonts");
    }
    // Returned in normal form because the font tests search the program's log for this path as
    // text.
    return copy.string();
}

// A picture of the menu offscreen, its log at info level; the program's own leak report is off
// under the sanitizers (the GL driver's blocks are not ours).
std::string ScreenshotRun(const std::string& program, const std::string& shot, const std::string& data) {
    // The offscreen driver needs no display, and LP_NUM_THREADS limits the threads of Mesa's
    // software renderer. The paths are quoted here, so callers pass them bare.
    return "env SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=2 ASAN_OPTIONS=detect_leaks=0 '" + program +
           "' --screenshot '" + shot + "' --frames 20 --data-dir '" + data + "' -v";
}

TEST_F(ProgramTest, TheFontShipsWithTheAssetsAndIsReadFromThere) {
    const std::string assets = CopyProgram(In("installed"), true);
    ASSERT_TRUE(fs::exists(assets + "/fonts/DejaVuSans-Bold.ttf"));
    ASSERT_TRUE(fs::exists(assets + "/fonts/LICENSE")) << "the font goes with its licence";
    const Result run =
        RunIn(In("cwd"), ScreenshotRun(In("installed/bin/rungway"), In("menu.png"), In("data")));
    // Skips only if the run failed and its output names OpenGL ES; any other failure goes on to
    // the ASSERT below and counts.
    if (run.Output.find("OpenGL ES") != std::string::npos && run.Exit != 0) {
        GTEST_SKIP() << "no OpenGL ES 3 context here: " << run.Output;
    }
    ASSERT_EQ(run.Exit, 0) << run.Output;
    // The full path shows that the font came from the copy's own assets and not from the build's
    // or the system's.
    EXPECT_NE(run.Output.find("rungway: UI font " + assets + "/fonts/DejaVuSans-Bold.ttf"), std::string::npos)
        << run.Output;
    EXPECT_EQ(run.Output.find("[warning]"), std::string::npos) << run.Output;
    EXPECT_TRUE(fs::exists(In("menu.png")));
}

// With the system's font folder hidden (an empty folder mounted over it in a private mount
// namespace), the copy finds its font and draws the menu's texts; without its own copy it has none.
TEST_F(ProgramTest, TheInstalledProgramNeedsNoSystemFontFolder) {
    // A trial run: -r maps the user to root and -m gives private mounts, so the mount ends with
    // that shell and the system's folder stays as it is. Where this is not allowed the test skips.
    const Result probe = RunIn(In("cwd"), "unshare -rm sh -c 'mount -t tmpfs none /usr/share/fonts'");
    if (probe.Exit != 0) {
        GTEST_SKIP() << "no private mount namespace here (unshare -rm): " << probe.Output;
    }
    // A lambda of its own that returns nothing, because a failing ASSERT returns without a value
    // and so cannot stand in runHidden, which returns a Result. Writing the command to a script
    // also saves quoting its quotes a second time. Codes 97 and 98 tell a failed mount and a
    // folder that is not empty from the program's own codes.
    const auto hidden = [&](const std::string& command) {
        const std::string script = In("hidden.sh");
        ASSERT_TRUE(FileIO::WriteAllTextAtomic(script,
                                               "mount -t tmpfs none /usr/share/fonts || exit 97\n"
                                               "[ -z \"$(ls -A /usr/share/fonts)\" ] || exit 98\n"
                                               "exec " +
                                                   command + "\n"));
    };
    // Each call writes over the script of the one before, so the runs have to follow one another.
    const auto runHidden = [&](const std::string& command) {
        hidden(command);
        return RunIn(In("cwd"), "unshare -rm sh '" + In("hidden.sh") + "'");
    };
    const std::string assets = CopyProgram(In("installed"), true);
    Result run = runHidden(ScreenshotRun(In("installed/bin/rungway"), In("menu.png"), In("data")));
    if (run.Output.find("OpenGL ES") != std::string::npos && run.Exit != 0) {
        GTEST_SKIP() << "no OpenGL ES 3 context here: " << run.Output;
    }
    ASSERT_EQ(run.Exit, 0) << run.Output;
    EXPECT_NE(run.Output.find("rungway: UI font " + assets + "/fonts/DejaVuSans-Bold.ttf"), std::string::npos)
        << run.Output;
    EXPECT_EQ(run.Output.find("no UI font"), std::string::npos) << run.Output;

    // The check is real: a copy without its font finds none while the system's is hidden.
    CopyProgram(In("bare"), false);
    // Only the log lines count here; the exit code of a run without a font is left open.
    run = runHidden(ScreenshotRun(In("bare/bin/rungway"), In("bare.png"), In("bare-data")));
    EXPECT_NE(run.Output.find("no UI font"), std::string::npos) << run.Output;
    EXPECT_NE(run.Output.find("rungway: UI font none"), std::string::npos) << run.Output;
}

TEST_F(ProgramTest, StartUpFailuresAreOneLine) {
    const fs::path assets =
        (fs::path(RUNGWAY_PROGRAM).parent_path() / RUNGWAY_ASSETS_FROM_PROGRAM).lexically_normal();
    fs::copy(assets, In("assets"), fs::copy_options::recursive);
    // The JSON breaks off after the colon, so the file is there but cannot be parsed.
    ASSERT_TRUE(FileIO::WriteAllTextAtomic(In("assets/Data.json"), "{\"BaseLadderCapacity\": "));
    // A plain file cannot hold a folder, so file/sub cannot be made. That is a usage error of
    // --data-dir with code 2, while broken or absent assets give 1.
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
        EXPECT_EQ(run.Output.rfind("rungway: ", 0), 0u) << run.Output;
        EXPECT_EQ(run.Output.find('\n'), run.Output.size() - 1) << run.Output;
        EXPECT_NE(run.Output.find(c.Fragment), std::string::npos) << run.Output;
    }
}

// XDG_RUNTIME_DIR points at the empty cwd because libwayland looks there for the socket wayland-0
// even when WAYLAND_DISPLAY is unset.
TEST_F(ProgramTest, AWindowWithNoDisplayToShowItFailsInOneLine) {
    // No X11 or Wayland display: SDL would fall back on its offscreen driver and run unseen.
    const Result run =
        Rungway("--frames 30 --data-dir '" + In("data") + "'",
                "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR='" + In("cwd") + "'");
    EXPECT_EQ(run.Exit, 1) << run.Output;
    // This message comes with the log's [error] tag, where the start-up failures above begin with
    // the program's name.
    EXPECT_EQ(run.Output.rfind("[error] rungway: no usable display", 0), 0u) << run.Output;
    EXPECT_EQ(run.Output.find('\n'), run.Output.size() - 1) << run.Output;
    // The line must also name the ways to run without a display.
    EXPECT_NE(run.Output.find("--headless"), std::string::npos) << run.Output;
    EXPECT_NE(run.Output.find("--screenshot"), std::string::npos) << run.Output;
    EXPECT_NE(run.Output.find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << run.Output;
}

TEST_F(ProgramTest, TheLogLevelChoosesWhatIsPrinted) {
    const std::string game = "--headless --frames 30 --data-dir '" + In("data") + "' ";
    // A first start on a new folder, long enough for the level to start: the notes about the new
    // files and the analytics trail are for -v; by default nothing is printed at all.
    const std::string firstStart = "--headless --frames 120 --data-dir '" + In("data") + "' ";
    Result run = Rungway(firstStart);
    ASSERT_EQ(run.Exit, 0) << run.Output;
    EXPECT_EQ(run.Output.find("[info]"), std::string::npos) << run.Output;
    EXPECT_EQ(run.Output.find("Anal type"), std::string::npos) << run.Output;
    EXPECT_EQ(run.Output.find("starting a new one"), std::string::npos) << run.Output;
    EXPECT_EQ(run.Output, "");

    // Makes the next run a first start again; with the player file of the run before still there,
    // the note that there is none would not come.
    fs::remove_all(In("data"));
    run = Rungway(firstStart + "-v");
    ASSERT_EQ(run.Exit, 0) << run.Output;
    EXPECT_NE(run.Output.find("[info] rungway: ran 120 frames"), std::string::npos) << run.Output;
    EXPECT_NE(run.Output.find("Anal type: StartLevel, params: LevelNumber: 1"), std::string::npos)
        << run.Output;
    EXPECT_NE(run.Output.find("[info] DataManager: there is no player file at"), std::string::npos)
        << run.Output;
    EXPECT_EQ(run.Output.find("Emmiting event:"), std::string::npos) << run.Output;

    // Needs no fresh folder, as events are sent on any start.
    run = Rungway(game + "--log-level=events");
    ASSERT_EQ(run.Exit, 0) << run.Output;
    EXPECT_NE(run.Output.find("Emmiting event:"), std::string::npos) << run.Output;

    run = Rungway(game + "--frames 3000000000");
    EXPECT_EQ(run.Exit, 2) << run.Output;
    EXPECT_EQ(run.Output.find('\n'), run.Output.size() - 1) << run.Output;
}

// Names in folder that end like the temporaries of an atomic write.
std::vector<std::string> Temporaries(const std::string& folder) {
    // Looks for the mark anywhere in a name and does not go into subfolders. The folder must
    // exist, since the iterator throws if it cannot be opened.
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".tmp-") != std::string::npos) {
            names.push_back(name);
        }
    }
    return names;
}

TEST_F(ProgramTest, EveryProgramThatOpensTheFolderRemovesLeftoverTemporaries) {
    const std::string data = "--data-dir '" + In("data") + "'";
    // The reset makes the data folder, so there is a place to plant the leftovers before the first
    // case.
    ASSERT_EQ(Rungway("save reset " + data).Exit, 0);
    // Each name is a file of the data folder, then .tmp- and six characters.
    const std::vector<std::string> leftovers = {"pp.dat.tmp-Ab12Cd", "pp.dat.bak.tmp-000000",
                                                "notifications.json.tmp-zzzzzz", "gs.dat.tmp-QQQQQQ"};
    struct Case {
        const char* What;
        std::string Arguments;
    };
    const Case cases[] = {
        {"save show", "save show " + data},
        {"save write", "save write '" + In("progress.json") + "' " + data},
        {"save reset", "save reset " + data},
        {"the game", "--headless --frames 5 " + data},
    };
    // Written before the loop because the save write case reads it, and outside the data folder,
    // which holds only what is being checked.
    PlayerSaveDataObject progress;
    progress.CurrentLevel = 4;
    ASSERT_TRUE(FileIO::WriteAllTextAtomic(In("progress.json"), progress.ToJson()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Planted anew for each case, as the case before must have removed them.
        for (const std::string& name : leftovers) {
            ASSERT_TRUE(FileIO::WriteAllTextAtomic(In("data/" + name), "half a file"));
        }
        const Result run = Rungway(c.Arguments);
        EXPECT_EQ(run.Exit, 0) << run.Output;
        EXPECT_EQ(Temporaries(In("data")), std::vector<std::string>{});
        // The clean-up must spare the save itself.
        EXPECT_TRUE(fs::exists(In("data/pp.dat")));
    }
}

TEST_F(ProgramTest, KillsDuringSaveWriteLeaveNothingAfterTheNextStart) {
    const std::string data = "--data-dir '" + In("data") + "'";
    PlayerSaveDataObject progress;
    progress.CurrentLevel = 9;
    ASSERT_TRUE(FileIO::WriteAllTextAtomic(In("progress.json"), progress.ToJson()));
    // A finished write first, so that the later starts have a whole save to read even if a killed
    // one got nowhere.
    ASSERT_EQ(Rungway("save write '" + In("progress.json") + "' " + data).Exit, 0);
    // Killed at ever later moments; some kills land inside a write, none may leave a trace.
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        // The digits give seconds: i = 3 gives 0.030 and i = 9 gives 0.090, then i = 10 gives
        // 0.001 and i = 11 gives 0.011.
        const std::string delay = "0.0" + std::to_string(i % 10) + std::to_string(i / 10);
        RunIn(In("cwd"), "'" + std::string(RUNGWAY_PROGRAM) + "' save write '" + In("progress.json") + "' " +
                             data + " & pid=$!; sleep " + delay + "; kill -9 $pid; wait $pid");
        // Even rounds go on with save show and odd ones with the game, so both kinds of start have
        // to clear up.
        const std::string next = i % 2 == 0 ? "save show " + data : "--headless --frames 2 " + data;
        const Result run = Rungway(next);
        EXPECT_EQ(run.Exit, 0) << run.Output;
        EXPECT_EQ(Temporaries(In("data")), std::vector<std::string>{});
    }
}

TEST_F(ProgramTest, ASecondGameOnOneDataFolderStopsWithOneLine) {
    const std::string data = "--data-dir '" + In("data") + "'";
    ASSERT_EQ(Rungway("save reset " + data).Exit, 0);
    // The first game runs until it is stopped; the lock file tells when it holds the folder.
    const std::string first = "'" + std::string(RUNGWAY_PROGRAM) + "' --headless " + data;
    // The braces keep the list together, so that & puts only the first game in the background and
    // $! is its process. The shell waits for the lock file for up to 100 x 0.05 = 5 seconds, and
    // 0.3 more for the game to settle. Each later program's code is echoed as name=code, because
    // the shell itself hands back just one; the first game's output is dropped so that it cannot
    // mix with theirs.
    const Result both = RunIn(
        In("cwd"), "{ " + first + " >/dev/null 2>&1 & pid=$!; for i in $(seq 100); do [ -e '" +
                       In("data/.lock") + "' ] && break; sleep 0.05; done; sleep 0.3; '" + RUNGWAY_PROGRAM +
                       "' --headless --frames 2 " + data + "; echo \"game=$?\"; '" + RUNGWAY_PROGRAM +
                       "' save reset " + data + "; echo \"reset=$?\"; '" + RUNGWAY_PROGRAM + "' save show " +
                       data + " >/dev/null; echo \"show=$?\"; kill -TERM $pid; wait $pid; }");
    // The line break right after the folder makes sure that the message ends there.
    EXPECT_NE(
        both.Output.find("rungway: the game is already running with the data folder " + In("data") + "\n"),
        std::string::npos)
        << both.Output;
    EXPECT_NE(both.Output.find("game=1"), std::string::npos) << both.Output;
    EXPECT_NE(both.Output.find("the game is running with the data folder"), std::string::npos) << both.Output;
    EXPECT_NE(both.Output.find("reset=1"), std::string::npos) << both.Output;
    // Showing a save is allowed beside a running game, while a second game and a reset are turned
    // away.
    EXPECT_NE(both.Output.find("show=0"), std::string::npos) << both.Output;
    // Once it has stopped the folder is free again.
    EXPECT_EQ(Rungway("--headless --frames 2 " + data).Exit, 0);
}

TEST_F(ProgramTest, WithoutHomeTheCurrentFolderIsUsedAndSaidAndSaveShowFindsIt) {
    // With both variables gone there is no home to put the saves under, and no --data-dir says
    // otherwise.
    const Result run = Rungway("--headless --frames 2", "-u HOME -u XDG_DATA_HOME");
    EXPECT_EQ(run.Exit, 0) << run.Output;
    EXPECT_NE(run.Output.find("HOME is not set; saving in the current folder " + In("cwd")),
              std::string::npos)
        << run.Output;
    ASSERT_TRUE(fs::exists(In("cwd/pp.dat")));
    // Run in the same environment and again without --data-dir, so it has to arrive at the same
    // folder by the same rule.
    EXPECT_EQ(Rungway("save show", "-u HOME -u XDG_DATA_HOME").Exit, 0);
}

TEST_F(ProgramTest, AnEmptyXdgDataHomeCountsAsUnset) {
    // XDG_DATA_HOME= leaves the variable set but empty, which a mere test for its presence would
    // take as given.
    const std::string environment = "HOME='" + In("home") + "' XDG_DATA_HOME=";
    const Result run = Rungway("--headless --frames 2", environment);
    EXPECT_EQ(run.Exit, 0) << run.Output;
    EXPECT_TRUE(fs::exists(In("home/.local/share/Rungway/pp.dat")));
    EXPECT_EQ(Rungway("save show", environment).Exit, 0);
}

TEST_F(ProgramTest, TheWindowOpensAtTheSizeItHadWhenItLastClosed) {
    const std::string data = "--data-dir '" + In("data") + "' ";
    const Result first =
        Rungway("--frames 60 --window 700x500 " + data, "SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=2");
    if (first.Exit != 0 && first.Output.find("OpenGL ES") != std::string::npos) {
        GTEST_SKIP() << "no OpenGL ES 3 window here: " << first.Output;
    }
    ASSERT_EQ(first.Exit, 0) << first.Output;
    // The stored size is read with the game's own parser, before the second run can write the file
    // again.
    GameSettingsDataObject settings;
    std::string error;
    const ReadResult read = FileIO::ReadAllText(In("data") + "/gs.dat");
    ASSERT_TRUE(GameSettingsDataObject::Parse(read.Text, settings, error)) << error;
    EXPECT_EQ(settings.WindowWidth, 700);
    EXPECT_EQ(settings.WindowHeight, 500);

    // No --window here, so the size can only come from the stored settings; -v lets the note about
    // it through.
    const Result second = Rungway("--frames 60 -v " + data, "SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=2");
    ASSERT_EQ(second.Exit, 0) << second.Output;
    EXPECT_NE(second.Output.find("the window opens at its last size, 700x500"), std::string::npos)
        << second.Output;
    // --window still wins, and a screenshot run neither reads nor keeps a size.
    const Result shot = Rungway("--frames 40 -v --screenshot '" + In("shot.png") + "' " + data,
                                "SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=2");
    ASSERT_EQ(shot.Exit, 0) << shot.Output;
    // This run has -v too, so the absent note means that the size was not used, not that the log
    // level hid it.
    EXPECT_EQ(shot.Output.find("last size"), std::string::npos) << shot.Output;
}

}  // namespace
