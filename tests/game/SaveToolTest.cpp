/*
 * Runs the save tool's entry function in-process with a built argument vector and checks its exit
 * code, its two output streams and the files under the fixture's data folder. The exit codes keep
 * the outcomes apart: 0 for success and for help, 1 for a command that was refused, 2 for a
 * command line that could not be used. In the round trip the steps share nothing but the files on
 * disk, because the helper resets the data folder setting after each run.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/SaveTool.h"
#include "content/DataConfigLoader.h"
#include "game/PlayerFile.h"
#include "tests/game/SaveTestSupport.h"

namespace {

namespace fs = std::filesystem;

struct ToolRun {
    int Exit;
    std::string Out;
    std::string Err;
};

class SaveToolTest : public SaveFolderTest {
protected:
    // The arguments come by value because argv points into these strings, and "save" goes in
    // before the pointers are taken, since the insertion moves the strings. The closing null is
    // not part of the count passed on, as with the argv of main. The reset of DataFolder keeps the
    // folder named in one call from leaking into the next.
    ToolRun Tool(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "save");
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        std::ostringstream out;
        std::ostringstream err;
        const int exit = RunSaveTool(static_cast<int>(arguments.size()), argv.data(), out, err);
        DataFolder::Reset();
        return {exit, out.str(), err.str()};
    }

    // Every path under the data folder with the content of the files.
    std::map<std::string, std::string> Snapshot() const {
        // Directories are stored as "/", so a folder that appears or vanishes changes the map even
        // when it holds no file.
        std::map<std::string, std::string> files;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(_root)) {
            files[entry.path().string()] =
                entry.is_regular_file() ? Read(fs::relative(entry.path(), _root)) : "/";
        }
        return files;
    }

    std::string WriteJson(const std::string& text) {
        Write("record.json", text);
        return In("record.json");
    }
};

TEST_F(SaveToolTest, ResetShowAndWriteRoundTrip) {
    ToolRun run = Tool({"reset", "--data-dir", _root, "--assets", RUNGWAY_ASSETS_DIR});
    ASSERT_EQ(run.Exit, 0) << run.Err;
    EXPECT_NE(run.Out.find("wrote a new player record to " + In("pp.dat")), std::string::npos) << run.Out;

    const DataConfigLoadResult shipped = LoadDataConfigFile(RUNGWAY_ASSETS_DIR "/Data.json");
    ASSERT_TRUE(shipped.Ok) << shipped.Error;
    run = Tool({"show", "--data-dir", _root});
    ASSERT_EQ(run.Exit, 0) << run.Err;
    EXPECT_EQ(run.Out, PlayerFile::NewRecord(*shipped.Asset).ToJson() + "\n");
    EXPECT_EQ(run.Err, "");

    PlayerSaveDataObject edited;
    edited.CurrentLevel = 42;
    edited.CurrentPoints = 999;
    edited.Resources = {{ResourceType::Coins, 1000}};
    run = Tool({"write", WriteJson(edited.ToJson()), "--data-dir", _root});
    ASSERT_EQ(run.Exit, 0) << run.Err;
    // Here the option stands before the command, the other order than in the calls above; both
    // must work.
    run = Tool({"--data-dir", _root, "show"});
    ASSERT_EQ(run.Exit, 0) << run.Err;
    EXPECT_EQ(run.Out, edited.ToJson() + "\n");

    // Tool has reset the data folder, so it must be set again before DataManager can load what the
    // tool wrote. This shows that the game itself reads the same record, not just the tool's own
    // show.
    ASSERT_TRUE(DataFolder::Set(_root));
    RegisterConfig();
    DataManager::Init();
    EXPECT_EQ(*DataManager::PlayerData(), edited);
}

TEST_F(SaveToolTest, ARefusedCommandSaysWhyOnOneLineAndChangesNothing) {
    PlayerSaveDataObject saved;
    saved.CurrentLevel = 6;
    std::string valid;
    std::string error;
    // A properly encoded save lies in the folder for the write and reset cases, so their refusal
    // comes from the arguments, and the snapshot proves that the old save survives.
    ASSERT_TRUE(PlayerFile::Encode(saved.ToJson(), SaveSettings::Defaults(), valid, error));

    struct Case {
        const char* Name;
        std::string PlayerFile;  // empty: no player file
        std::vector<std::string> Arguments;
        const char* Fragment;
    };
    const std::string badJson = In("bad.json");
    const std::vector<Case> cases = {
        {"show of a damaged file",
         "damaged!",
         {"show", "--data-dir", _root},
         "cannot be decoded: the file is not Base64"},
        {"show without a file", "", {"show", "--data-dir", _root}, "there is no player file at"},
        {"show of a missing folder", "", {"show", "--data-dir", In("absent")}, "does not exist"},
        {"write of bad JSON", valid, {"write", badJson, "--data-dir", _root}, "is not a player record"},
        {"write of a missing file",
         valid,
         {"write", In("none.json"), "--data-dir", _root},
         "there is no file"},
        {"reset without the configuration",
         valid,
         {"reset", "--data-dir", _root, "--assets", In("absent")},
         "Data.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Clears what the previous case left, so a case with an empty PlayerFile really runs
        // without one.
        fs::remove(In("pp.dat"));
        if (!c.PlayerFile.empty()) {
            Write("pp.dat", c.PlayerFile);
        }
        // Well-formed JSON that still has to be refused as a record. It is written before the
        // snapshot, so it counts as part of the unchanged state.
        Write("bad.json", R"({"CurrentLevel": 3})");
        const auto before = Snapshot();

        const ToolRun run = Tool(c.Arguments);
        EXPECT_EQ(run.Exit, 1);
        EXPECT_EQ(run.Out, "");
        EXPECT_NE(run.Err.find(c.Fragment), std::string::npos) << run.Err;
        // The first newline must be the last character, which means exactly one line. The fragment
        // check above already rules out an empty Err.
        EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << run.Err;
        EXPECT_EQ(Snapshot(), before);
    }
}

TEST_F(SaveToolTest, ABadCommandLineShowsHowToAsk) {
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {}, {"open"}, {"write"}, {"show", "--data-dir"}, {"show", "--verbose"}, {"show", "extra"}}) {
        const ToolRun run = Tool(arguments);
        EXPECT_EQ(run.Exit, 2) << run.Err;
        EXPECT_NE(run.Err.find("try rungway save --help"), std::string::npos) << run.Err;
    }
    const ToolRun help = Tool({"--help"});
    EXPECT_EQ(help.Exit, 0);
    EXPECT_NE(help.Out.find("rungway save write FILE.json"), std::string::npos) << help.Out;
    EXPECT_TRUE(fs::is_empty(_root));
}

}  // namespace
