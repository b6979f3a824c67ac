/*
 * Runs tables of command lines through ParseCommandLine and checks the window options that result.
 * The parser returns an exit code when the program should end, and nothing when the game should
 * start; the tables write the latter as -1. Each row gets a fresh CommandLine, so no value carries
 * over from the row before.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace {

TEST(WindowOptionsTest, ScreenshotAndFrameRateReachTheWindow) {
    struct Case {
        std::vector<std::string> Words;
        int Exit;  // -1: parsed, the game starts
        std::string Screenshot;
        int Fps;
    };
    // A frame rate of 0 means that none was asked for. Of the rates tried, 30 and 60 are accepted
    // and 45 is refused.
    const Case cases[] = {
        {{}, -1, "", 0},
        {{"--screenshot", "shot.png"}, -1, "shot.png", 0},
        {{"--screenshot=shot.png", "--frames", "12", "--fps", "60"}, -1, "shot.png", 60},
        {{"--fps", "30"}, -1, "", 30},
        {{"--fps", "45"}, 2, "", 0},
        {{"--screenshot", ""}, 2, "", 0},
        // Without a window there is nothing to show or pace.
        {{"--headless", "--screenshot", "shot.png"}, 2, "", 0},
        {{"--headless", "--fps", "60"}, 2, "", 0},
        {{"save", "show", "--fps", "30"}, 2, "", 0},
    };
    for (const Case& c : cases) {
        CommandLine line;
        std::ostringstream out;
        std::ostringstream err;
        const std::optional<int> exit = ParseCommandLine(c.Words, line, out, err);
        const std::string what = c.Words.empty() ? "(nothing)" : c.Words[0] + " ...";
        EXPECT_EQ(exit.value_or(-1), c.Exit) << what << ": " << err.str();
        // The fields are compared just for accepted lines. A refused line must instead point the
        // user to the help.
        if (!exit) {
            EXPECT_EQ(line.Screenshot, c.Screenshot) << what;
            EXPECT_EQ(line.Fps, c.Fps) << what;
        } else {
            EXPECT_NE(err.str().find("--help"), std::string::npos) << what;
        }
    }
}

TEST(WindowOptionsTest, TheWindowSizeIsWidthByHeight) {
    struct Case {
        std::vector<std::string> Words;
        int Exit;  // -1: parsed
        int Width, Height;
    };
    // A capital X separates the numbers as well, while "100x100" is well formed and still refused.
    const Case cases[] = {
        {{}, -1, 0, 0},
        {{"--window", "1920x1080"}, -1, 1920, 1080},
        {{"--window=400X400", "--screenshot", "s.png"}, -1, 400, 400},
        {{"--window", "540x960"}, -1, 540, 960},
        {{"--window", "1920"}, 2, 0, 0},
        {{"--window", "x1080"}, 2, 0, 0},
        {{"--window", "100x100"}, 2, 0, 0},
        {{"--window", "1920x1080x3"}, 2, 0, 0},
        {{"--window", "-5x400"}, 2, 0, 0},
        {{"--headless", "--window", "800x600"}, 2, 0, 0},
        {{"sim", "--window", "800x600"}, 2, 0, 0},
    };
    for (const Case& c : cases) {
        CommandLine line;
        std::ostringstream out;
        std::ostringstream err;
        const std::optional<int> exit = ParseCommandLine(c.Words, line, out, err);
        const std::string what = c.Words.empty() ? "(nothing)" : c.Words[0] + " " + c.Words.back();
        EXPECT_EQ(exit.value_or(-1), c.Exit) << what << ": " << err.str();
        // The size is compared for refused lines too. After "1920x1080x3", or a valid size
        // together with --headless, both fields must still be 0.
        EXPECT_EQ(line.WindowWidth, c.Width) << what;
        EXPECT_EQ(line.WindowHeight, c.Height) << what;
    }
}

}  // namespace
