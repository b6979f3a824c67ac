/*
 * Checks how a list of words becomes a CommandLine, and how the log choice in it reaches the two
 * logs. Most tests go through Parse, which gives back the exit code, the filled line and both
 * output streams as text: an empty Exit means the program goes on, 0 that it has printed what was
 * asked for, 2 a usage error. The tests therefore settle Exit with an ASSERT before they read the
 * line or the code. The log choice test goes past parsing and changes static state, which it puts
 * back after each case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "bus/LogSystem.h"
#include "platform/core/Log.h"
#include "tests/app/ParsedLine.h"

namespace {

TEST(CommandLineTest, NothingGivenStartsTheGameWithTheDefaults) {
    const Parsed parsed = Parse({});
    ASSERT_FALSE(parsed.Exit) << parsed.Err;
    EXPECT_EQ(parsed.Line.Command, CommandLine::Kind::Game);
    EXPECT_EQ(parsed.Line.LogLevel, LogChoice::Warning);
    EXPECT_FALSE(parsed.Line.Headless);
    EXPECT_FALSE(parsed.Line.Frames);
    EXPECT_FALSE(parsed.Line.Seed);
    EXPECT_EQ(parsed.Line.DataDir, "");
    EXPECT_EQ(parsed.Line.AssetsDir, "");
    // The two streams are joined, so one comparison shows that both stayed empty.
    EXPECT_EQ(parsed.Out + parsed.Err, "");
}

TEST(CommandLineTest, ValuesComeSeparateOrAfterAnEqualsSign) {
    // The same options in both spellings and in another order, so one set of expectations serves
    // both rows. The seed is 2^64 - 1, the largest 64-bit unsigned value; a reader going through a
    // signed type or a double would not give it back.
    for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
             {"--headless", "--frames", "30", "--seed", "18446744073709551615", "--data-dir", "/d",
              "--assets", "/a"},
             {"--frames=30", "--headless", "--seed=18446744073709551615", "--data-dir=/d", "--assets=/a"}}) {
        const Parsed parsed = Parse(words);
        ASSERT_FALSE(parsed.Exit) << parsed.Err;
        EXPECT_TRUE(parsed.Line.Headless);
        EXPECT_EQ(parsed.Line.Frames, 30);
        EXPECT_EQ(parsed.Line.Seed, 18446744073709551615ull);
        EXPECT_EQ(parsed.Line.DataDir, "/d");
        EXPECT_EQ(parsed.Line.AssetsDir, "/a");
    }
    // The ends of the ranges: 2147483647 is 2^31 - 1, the largest 32-bit int, and is taken, while
    // the 3000000000 among the usage errors lies past it. A seed of 0 is taken as well.
    const Parsed limits = Parse({"--frames", "2147483647", "--seed", "0"});
    ASSERT_FALSE(limits.Exit) << limits.Err;
    EXPECT_EQ(limits.Line.Frames, 2147483647);
    EXPECT_EQ(limits.Line.Seed, 0u);
}

TEST(CommandLineTest, UsageErrorsAreOneLineNamingTheOptionAndExitTwo) {
    struct Case {
        std::vector<std::string> Words;
        // Each piece must occur somewhere in the message; their order is not checked.
        std::vector<std::string> Fragments;
    };
    // 18446744073709551616 is 2^64, one more than the largest seed taken above. An empty value is
    // refused both after the equals sign and as a word of its own, and a value left out is
    // reported as missing. For -q with -v the message must name the long form, --quiet, although
    // the short one was typed.
    const std::vector<Case> cases = {
        {{"--frames", "3000000000"}, {"--frames", "3000000000"}},
        {{"--frames", "-1"}, {"--frames"}},
        {{"--frames", "ten"}, {"--frames", "ten"}},
        {{"--frames"}, {"--frames", "missing"}},
        {{"--seed", "-1"}, {"--seed"}},
        {{"--seed", "18446744073709551616"}, {"--seed"}},
        {{"--data-dir="}, {"--data-dir"}},
        {{"--data-dir", ""}, {"--data-dir", "empty"}},
        {{"--assets="}, {"--assets"}},
        {{"--assets", ""}, {"--assets", "empty"}},
        {{"--data-dir"}, {"--data-dir", "missing"}},
        {{"--log-level", "loud"}, {"--log-level", "loud"}},
        {{"-q", "-v"}, {"--quiet"}},
        {{"--log-level=info", "-q"}, {"--log-level"}},
        {{"--fly"}, {"--fly"}},
        {{"extra"}, {"extra"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Words.empty() ? "" : c.Words[0]);
        const Parsed parsed = Parse(c.Words);
        // An ASSERT, since the next check dereferences Exit.
        ASSERT_TRUE(parsed.Exit);
        EXPECT_EQ(*parsed.Exit, 2);
        EXPECT_EQ(parsed.Out, "");
        // Searching backwards from position 0 can match only at the very start, so this tests the
        // prefix.
        EXPECT_EQ(parsed.Err.rfind("rungway: ", 0), 0u) << parsed.Err;
        // The first line break is also the last character: one line, and it is ended. On an empty
        // text find gives npos and size() - 1 wraps round to the same value, so it is the prefix
        // check above that rules out silence.
        EXPECT_EQ(parsed.Err.find('\n'), parsed.Err.size() - 1) << parsed.Err;
        EXPECT_NE(parsed.Err.find("(try rungway --help)"), std::string::npos) << parsed.Err;
        for (const std::string& fragment : c.Fragments) {
            EXPECT_NE(parsed.Err.find(fragment), std::string::npos) << parsed.Err;
        }
    }
}

// Text that was asked for goes to Out with code 0, where a usage error goes to Err with code 2.
TEST(CommandLineTest, HelpAndVersionPrintAndStop) {
    const Parsed help = Parse({"--help"});
    ASSERT_TRUE(help.Exit);
    EXPECT_EQ(*help.Exit, 0);
    for (const char* option :
         {"--frames", "--seed", "--data-dir", "--assets", "--log-level", "--headless", "--version", "save"}) {
        EXPECT_NE(help.Out.find(option), std::string::npos) << option << "\n" << help.Out;
    }
    const Parsed version = Parse({"--version"});
    ASSERT_TRUE(version.Exit);
    EXPECT_EQ(*version.Exit, 0);
    // The macro is a string literal, joined with the line break at compile time; the whole output
    // must be the version and nothing else.
    EXPECT_EQ(version.Out, RUNGWAY_VERSION "\n");

    // Help after a subcommand covers that subcommand: its own --file and the shared --data-dir are
    // listed, the game's --frames is not.
    const Parsed saveHelp = Parse({"save", "show", "--help"});
    ASSERT_TRUE(saveHelp.Exit);
    EXPECT_EQ(*saveHelp.Exit, 0);
    EXPECT_NE(saveHelp.Out.find("--file"), std::string::npos) << saveHelp.Out;
    EXPECT_EQ(saveHelp.Out.find("--frames"), std::string::npos) << saveHelp.Out;
    EXPECT_NE(saveHelp.Out.find("--data-dir"), std::string::npos) << saveHelp.Out;
}

TEST(CommandLineTest, LogLevelsAndTheirShortFlags) {
    struct Case {
        std::vector<std::string> Words;
        LogChoice Choice;
    };
    // The last row gives the short flag after a subcommand, where it must count just as it does
    // for the game.
    for (const Case& c : std::vector<Case>{{{"--log-level", "error"}, LogChoice::Error},
                                           {{"--log-level=warning"}, LogChoice::Warning},
                                           {{"--log-level", "info"}, LogChoice::Info},
                                           {{"--log-level", "events"}, LogChoice::Events},
                                           {{"-q"}, LogChoice::Error},
                                           {{"--quiet"}, LogChoice::Error},
                                           {{"-v"}, LogChoice::Info},
                                           {{"-vv"}, LogChoice::Events},
                                           {{"save", "show", "-q"}, LogChoice::Error}}) {
        const Parsed parsed = Parse(c.Words);
        ASSERT_FALSE(parsed.Exit) << parsed.Err;
        EXPECT_EQ(parsed.Line.LogLevel, c.Choice) << c.Words[0];
    }
}

TEST(CommandLineTest, SaveCommandsTakeSharedOptionsOnEitherSide) {
    struct Case {
        std::vector<std::string> Words;
        CommandLine::Kind Expected;
        std::string File;
        bool Force;
    };
    // The rows put --data-dir before save, between save and its verb, and at the end; each names
    // /d, so the folder needs no column. In the last row --force stands before r.json, which must
    // still be read as the file and not as a value of the flag.
    for (const Case& c : std::vector<Case>{
             {{"save", "show", "--data-dir", "/d"}, CommandLine::Kind::SaveShow, "", false},
             {{"--data-dir=/d", "save", "show", "--file", "/d/pp.dat.bad"},
              CommandLine::Kind::SaveShow,
              "/d/pp.dat.bad",
              false},
             {{"save", "--data-dir", "/d", "reset", "--force"}, CommandLine::Kind::SaveReset, "", true},
             {{"save", "write", "r.json", "--data-dir=/d"}, CommandLine::Kind::SaveWrite, "r.json", false},
             {{"save", "write", "--force", "r.json", "--data-dir", "/d"},
              CommandLine::Kind::SaveWrite,
              "r.json",
              true}}) {
        const Parsed parsed = Parse(c.Words);
        ASSERT_FALSE(parsed.Exit) << parsed.Err;
        EXPECT_EQ(parsed.Line.Command, c.Expected);
        EXPECT_EQ(parsed.Line.DataDir, "/d");
        EXPECT_EQ(parsed.Line.File, c.File);
        EXPECT_EQ(parsed.Line.Force, c.Force);
    }
}

TEST(CommandLineTest, TheLogChoiceSetsBothThresholds) {
    struct Case {
        LogChoice Choice;
        LogLevel Platform;
        LogSystem::LogImportance Game;
        int Kept;  // of one game info line, one warning and one error
    };
    // Error and Warning share the game's important level, so only the platform threshold tells
    // them apart: 1 line kept against 2. Info and Events both keep all 3 and differ only in the
    // game's importance.
    for (const Case& c :
         std::vector<Case>{{LogChoice::Error, LogLevel::Error, LogSystem::LogImportance::important, 1},
                           {LogChoice::Warning, LogLevel::Warning, LogSystem::LogImportance::important, 2},
                           {LogChoice::Info, LogLevel::Info, LogSystem::LogImportance::unimportant, 3},
                           {LogChoice::Events, LogLevel::Info, LogSystem::LogImportance::events, 3}}) {
        // Made inside the loop, so each case counts only its own lines.
        LogCapture capture;
        ApplyLogChoice(c.Choice);
        EXPECT_EQ(Log::Threshold(), c.Platform);
        EXPECT_EQ(LogSystem::LogImportanceParam, c.Game);
        LogSystem::Log("a line", LogSystem::LogImportance::important, LogSystem::NotificationType::Log);
        LogSystem::Log("a warning", LogSystem::LogImportance::important,
                       LogSystem::NotificationType::Warning);
        LogSystem::Log("an error", LogSystem::LogImportance::important, LogSystem::NotificationType::Error);
        EXPECT_EQ(static_cast<int>(capture.Entries().size()), c.Kept);
        EXPECT_EQ(capture.Count(LogLevel::Error), 1);
        // The unimportant trail (analytics) is a warning that only -v shows.
        LogSystem::Log("a trail", LogSystem::LogImportance::unimportant,
                       LogSystem::NotificationType::Warning);
        // Same type as the warning above but less important: under the Warning choice that one is
        // kept and this one dropped. The platform level is Info for the Events choice too, so the
        // last two rows expect 1.
        EXPECT_EQ(capture.Count("a trail"), c.Platform == LogLevel::Info ? 1 : 0);
        // Both logs are static, so a case's choice would carry over into whatever runs next in
        // this process.
        Log::SetThreshold(LogLevel::Info);
        LogSystem::Reset();
    }
}

}  // namespace

namespace {

// The replay's view at the start: the quarter turns, the degrees round and up and the zoom, each
// held to its range as a usage error; the help says how the view moves in the window.
TEST(CommandLineTest, TheReplaysViewOptionsAndTheirLimits) {
    // The word after --yaw starts with a dash and must still be taken as its value, not as another
    // option.
    const Parsed parsed =
        Parse({"replay", "r.rwr", "--turn", "1", "--yaw", "-45", "--raise", "20.5", "--zoom", "1.5"});
    ASSERT_FALSE(parsed.Exit) << parsed.Err;
    EXPECT_EQ(parsed.Line.Command, CommandLine::Kind::Replay);
    EXPECT_EQ(parsed.Line.ReplayTurn, 1);
    EXPECT_FLOAT_EQ(parsed.Line.ReplayYaw, -45.0f);
    EXPECT_FLOAT_EQ(parsed.Line.ReplayRaise, 20.5f);
    EXPECT_FLOAT_EQ(parsed.Line.ReplayZoom, 1.5f);
    // Without view options nothing is turned or raised; the zoom is a factor, so its neutral value
    // is 1 and not 0.
    const Parsed plain = Parse({"replay", "r.rwr"});
    ASSERT_FALSE(plain.Exit) << plain.Err;
    EXPECT_EQ(plain.Line.ReplayYaw, 0.0f);
    EXPECT_EQ(plain.Line.ReplayRaise, 0.0f);
    EXPECT_EQ(plain.Line.ReplayZoom, 1.0f);
    // Each row keeps the option at index 2 and its value at index 3, which the trace and the
    // message check rely on. Zoom is tried on both sides of its range, and the last value is no
    // number at all.
    for (const std::vector<std::string>& words :
         std::vector<std::vector<std::string>>{{"replay", "r.rwr", "--zoom", "5"},
                                               {"replay", "r.rwr", "--zoom", "0.1"},
                                               {"replay", "r.rwr", "--yaw", "400"},
                                               {"replay", "r.rwr", "--raise", "high"}}) {
        SCOPED_TRACE(words[2] + " " + words[3]);
        const Parsed bad = Parse(words);
        ASSERT_TRUE(bad.Exit);
        EXPECT_EQ(*bad.Exit, 2);
        EXPECT_NE(bad.Err.find(words[2]), std::string::npos) << bad.Err;
    }
    const Parsed help = Parse({"replay", "--help"});
    ASSERT_TRUE(help.Exit);
    // The later pieces are taken from the help's wording on moving the view, so rewording it means
    // changing this list too.
    for (const char* fragment :
         {"--zoom", "--raise", "--yaw", "dragging", "the wheel", "PageUp", "C goes back"}) {
        EXPECT_NE(help.Out.find(fragment), std::string::npos) << fragment << "\n" << help.Out;
    }
}

}  // namespace
