/*
 * Runs the built game as a separate process and checks that it reaches the main menu and exits
 * with code 0 when told to stop. Each test gets its own temporary folder, which holds the launch
 * script, the log and the player's data. Play writes and runs the script, and the log then helps
 * tell a machine without a usable window from a real failure.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// A file that cannot be opened gives an empty string, so a search in a missing log simply finds
// nothing.
std::string Read(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Starts the game as scripts/play.sh does, waits until it shows the main menu, then asks it to
// close (SDL turns the termination signal into the same quit event as the window's close button) and
// collects its exit code.
class PlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::path(::testing::TempDir()) / "rungway-play-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so pattern holds the real folder name only
        // after this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // Returns the exit code, or -1 when the menu never came up (the log is in Log()).
    int Play(const std::string& wrapper, const std::string& driver) {
        const std::string script = folder + "/play.sh";
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before it is run. It polls every 0.1 seconds, about 30 seconds for the menu and 10
        // for the exit. Codes 99 and 98 mark those two timeouts; otherwise wait passes on the
        // game's own code.
        std::ofstream(script)
            << "SDL_VIDEODRIVER=" << driver << " SDL_AUDIODRIVER=dummy '" << RUNGWAY_PROGRAM
            << "' -v --data-dir '" << folder << "/data' > '" << folder << "/log' 2>&1 &\n"
            << "pid=$!\n"
            << "for i in $(seq 1 300); do\n"
            << "  grep -q 'the main menu is up' '" << folder << "/log' && break\n"
            << "  kill -0 $pid 2>/dev/null || break\n"
            << "  sleep 0.1\n"
            << "done\n"
            << "grep -q 'the main menu is up' '" << folder << "/log' || { kill -9 $pid; exit 99; }\n"
            << "kill -TERM $pid\n"
            << "for i in $(seq 1 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done\n"
            << "if kill -0 $pid 2>/dev/null; then kill -9 $pid; exit 98; fi\n"
            << "wait $pid\n";
        const int status = std::system((wrapper + " sh '" + script + "'").c_str());
        // A shell that did not exit normally gives -2, which stays distinct from the -1 for a
        // missing menu.
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -2;
        EXPECT_NE(code, 98) << "the game did not stop when asked to close";
        return code == 99 ? -1 : code;
    }
    std::string Log() const { return Read(folder + "/log"); }

    std::string folder;
};

TEST_F(PlayTest, TheWindowReachesTheMainMenuAndClosesCleanlyOffscreen) {
    const int code = Play("", "offscreen");
    // Skips only when both signs are present; a menu that never came up without this word in the
    // log still fails below.
    if (code == -1 && Log().find("Cannot") != std::string::npos) {
        GTEST_SKIP() << "no OpenGL ES 3 window here: " << Log();
    }
    EXPECT_EQ(code, 0) << Log();
    EXPECT_TRUE(std::filesystem::exists(folder + "/data/pp.dat")) << "closing saved the player";
}

TEST_F(PlayTest, TheWindowReachesTheMainMenuUnderAnXServer) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "xvfb-run is not installed";
    }
    // The wrapper is put in front of the sh command, so the whole script, game included, runs
    // inside the virtual display.
    const int code = Play("xvfb-run -a -s '-screen 0 1024x1024x24'", "x11");
    if (code == -1 && Log().find("Cannot") != std::string::npos) {
        GTEST_SKIP() << "no OpenGL ES 3 window under Xvfb here: " << Log();
    }
    EXPECT_EQ(code, 0) << Log();
}

}  // namespace
