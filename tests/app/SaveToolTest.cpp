/*
 * Drives the save command in-process, from argument parsing to exit code and printed text, against
 * player files in a test folder. Tool() runs a command line and collects its results, while
 * Snapshot() before and after shows whether a command touched the folder. The tests cover the
 * round trip of reset, show and write, refusals and their messages, the --force and backup rules,
 * and the default folder. Expected records are encoded and decoded through PlayerFile directly, so
 * the tool's output is compared with the format code and not with fixed text.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/SaveTool.h"
#include "content/DataConfigLoader.h"
#include "game/PlayerFile.h"
#include "tests/support/SaveFolder.h"

namespace {

namespace fs = std::filesystem;

// What a caller of the command would see: 0 for success, 1 for a command that was refused and 2
// for a command line that cannot be understood.
struct ToolRun {
    int Exit;
    std::string Out;
    std::string Err;
};

class SaveToolTest : public SaveFolderTest {
protected:
    // Runs "rungway save ARGUMENTS" as main does.
    ToolRun Tool(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "save");
        std::ostringstream out;
        std::ostringstream err;
        CommandLine line;
        int exit = 0;
        // A value from the parser means the run ends there, as for --help (0) or a bad option (2),
        // and the tool itself is not entered.
        if (const std::optional<int> stop = ParseCommandLine(arguments, line, out, err)) {
            exit = *stop;
        } else {
            exit = RunSaveTool(line, out, err);
        }
        // The chosen data folder outlives a run, so it is put back here; otherwise a --data-dir
        // could carry over into the next command of the same test.
        DataFolder::Reset();
        return {exit, out.str(), err.str()};
    }

    // Every path under the data folder with the content of the files.
    std::map<std::string, std::string> Snapshot() const {
        std::map<std::string, std::string> files;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(_root)) {
            // Folders are entered too, with "/" in place of content, so a command that merely
            // creates an empty folder also changes the snapshot. Read takes a path relative to the
            // root, hence the conversion.
            files[entry.path().string()] =
                entry.is_regular_file() ? Read(fs::relative(entry.path(), _root)) : "/";
        }
        return files;
    }

    // The input lands inside the data folder, so a Snapshot must be taken after this call or the
    // new file itself would count as a change.
    std::string WriteJson(const std::string& text) {
        Write("record.json", text);
        return In("record.json");
    }
};

TEST_F(SaveToolTest, ResetShowAndWriteRoundTrip) {
    ToolRun run = Tool({"reset", "--data-dir", _root, "--assets", RUNGWAY_ASSETS_DIR});
    ASSERT_EQ(run.Exit, 0) << run.Err;
    EXPECT_NE(run.Out.find("wrote a new player record to " + In("pp.dat")), std::string::npos) << run.Out;

    // The expected record is built from the shipped configuration, so the test keeps up when the
    // starting values in Data.json are altered.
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
    // The option stands before the command here, and both orders have to work.
    run = Tool({"--data-dir", _root, "show"});
    ASSERT_EQ(run.Exit, 0) << run.Err;
    EXPECT_EQ(run.Out, edited.ToJson() + "\n");

    // The written file must also load the way the game loads it. Tool() has reset the data folder,
    // so it is set again before DataManager::Init.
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
    // A readable player file for the write and reset cases, so that they fail on the bad argument
    // and not on the file they would replace.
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
        // Each case starts without a player file, since the one before may have left its own.
        fs::remove(In("pp.dat"));
        if (!c.PlayerFile.empty()) {
            Write("pp.dat", c.PlayerFile);
        }
        // Well-formed JSON, but a level alone does not make a player record. It is written in
        // every round, before the snapshot, so it is never counted as a change.
        Write("bad.json", R"({"CurrentLevel": 3})");
        const auto before = Snapshot();

        const ToolRun run = Tool(c.Arguments);
        EXPECT_EQ(run.Exit, 1);
        EXPECT_EQ(run.Out, "");
        EXPECT_NE(run.Err.find(c.Fragment), std::string::npos) << run.Err;
        // The first line break must also be the last character: for "abc\n" both sides are 3,
        // while a second line would put the first break earlier.
        EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << run.Err;
        EXPECT_EQ(Snapshot(), before);
    }
}

TEST_F(SaveToolTest, ABadCommandLineShowsHowToAsk) {
    struct Case {
        std::vector<std::string> Arguments;
        const char* Hint;
    };
    // The hint names the deepest command that was recognised: with none or an unknown one it
    // points to the general help, with write lacking its file to the help of write. --force is
    // refused for show, which replaces nothing.
    for (const Case& c : std::vector<Case>{{{}, "(try rungway save --help)"},
                                           {{"open"}, "(try rungway save --help)"},
                                           {{"write"}, "(try rungway save write --help)"},
                                           {{"show", "--data-dir"}, "(try rungway save show --help)"},
                                           {{"show", "--verbosity"}, "(try rungway save show --help)"},
                                           {{"show", "extra"}, "(try rungway save show --help)"},
                                           {{"show", "--frames", "3"}, "(try rungway save"},
                                           {{"show", "--force"}, "(try rungway save show --help)"}}) {
        const ToolRun run = Tool(c.Arguments);
        EXPECT_EQ(run.Exit, 2) << run.Err;
        EXPECT_NE(run.Err.find(c.Hint), std::string::npos) << run.Err;
        EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << run.Err;
        EXPECT_EQ(run.Out, "");
    }
    // Help that was asked for is a success and goes to the normal output, unlike the hints above.
    const ToolRun help = Tool({"--help"});
    EXPECT_EQ(help.Exit, 0);
    for (const char* command : {"show", "reset", "write"}) {
        EXPECT_NE(help.Out.find(command), std::string::npos) << help.Out;
    }
    const ToolRun writeHelp = Tool({"write", "--help"});
    EXPECT_EQ(writeHelp.Exit, 0);
    EXPECT_NE(writeHelp.Out.find("--force"), std::string::npos) << writeHelp.Out;
    // None of these runs may leave anything in the test's folder, not even the ones that named a
    // real command.
    EXPECT_TRUE(fs::is_empty(_root));
}

// A player file as the game writes it with the given settings.
std::string Encoded(const PlayerSaveDataObject& record, const SaveSettings& settings) {
    std::string text;
    std::string error;
    EXPECT_TRUE(PlayerFile::Encode(record.ToJson(), settings, text, error)) << error;
    return text;
}

SaveSettings WithPassword(const std::string& password) {
    SaveSettings settings = SaveSettings::Defaults();
    settings.Password = password;
    return settings;
}

// Runs each unreadable file against both commands, first without and then with --force, so three
// files give six rounds.
TEST_F(SaveToolTest, ResetAndWriteRefuseAFileTheyCannotReadUnlessForced) {
    PlayerSaveDataObject replacement;
    replacement.CurrentLevel = 9;
    const std::string json = WriteJson(replacement.ToJson());
    PlayerSaveDataObject original;
    original.CurrentLevel = 31;
    struct Case {
        const char* Name;
        std::string PlayerFile;
    };
    // The second file is properly encoded and fails only because its password differs from the
    // current one. The empty one exists with zero bytes, which counts as unreadable and not as
    // absent, so it needs --force as well.
    const std::vector<Case> files = {
        {"not Base64", "damaged!"},
        {"written with another password", Encoded(original, WithPassword("AnotherPasswrd1"))},
        {"empty", ""},
    };
    for (const Case& file : files) {
        for (const std::vector<std::string>& command : std::vector<std::vector<std::string>>{
                 {"reset", "--assets", RUNGWAY_ASSETS_DIR}, {"write", json}}) {
            SCOPED_TRACE(std::string(file.Name) + ", " + command[0]);
            // The forced run of the round before left a backup and a new player file. The backup
            // is removed and the damaged file written again, so that each round checks its own
            // results.
            fs::remove(In("pp.dat.bak"));
            Write("pp.dat", file.PlayerFile);
            const auto before = Snapshot();

            std::vector<std::string> arguments = command;
            arguments.insert(arguments.end(), {"--data-dir", _root});
            ToolRun run = Tool(arguments);
            EXPECT_EQ(run.Exit, 1);
            EXPECT_EQ(run.Out, "");
            EXPECT_NE(run.Err.find("cannot be read with the current save settings"), std::string::npos)
                << run.Err;
            EXPECT_NE(run.Err.find("--force"), std::string::npos) << run.Err;
            EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << run.Err;
            EXPECT_EQ(Snapshot(), before);

            // The arguments are otherwise the same, so the flag alone turns the refusal into a
            // replacement.
            arguments.push_back("--force");
            run = Tool(arguments);
            ASSERT_EQ(run.Exit, 0) << run.Err;
            EXPECT_NE(run.Out.find("kept as " + In("pp.dat.bak")), std::string::npos) << run.Out;
            // The backup holds the old bytes untouched, even though the tool could not decode
            // them.
            EXPECT_EQ(Read("pp.dat.bak"), file.PlayerFile);
            PlayerSaveDataObject written;
            std::string error;
            ASSERT_TRUE(PlayerFile::DecodeRecord(Read("pp.dat"), SaveSettings::Defaults(), written, error))
                << error;
            // The new file decodes with the default settings, whatever the old one used: write
            // stores level 9 from the JSON, and reset stores a new record, which begins at level
            // 1.
            EXPECT_EQ(written.CurrentLevel, command[0] == "write" ? 9 : 1);
        }
    }
}

TEST_F(SaveToolTest, TheFileReplacedIsKeptAsBak) {
    PlayerSaveDataObject original;
    original.CurrentLevel = 12;
    Write("pp.dat", Encoded(original, SaveSettings::Defaults()));
    PlayerSaveDataObject replacement;
    replacement.CurrentLevel = 2;
    ToolRun run = Tool({"write", WriteJson(replacement.ToJson()), "--data-dir", _root});
    ASSERT_EQ(run.Exit, 0) << run.Err;
    // --file reads the backup directly, which shows that the replaced file is still a complete,
    // decodable record.
    run = Tool({"show", "--file", In("pp.dat.bak")});
    ASSERT_EQ(run.Exit, 0) << run.Err;
    EXPECT_EQ(run.Out, original.ToJson() + "\n");
    run = Tool({"show", "--data-dir", _root});
    ASSERT_EQ(run.Exit, 0) << run.Err;
    EXPECT_EQ(run.Out, replacement.ToJson() + "\n");

    // With no file to replace there is nothing to keep.
    fs::remove(In("pp.dat"));
    fs::remove(In("pp.dat.bak"));
    run = Tool({"reset", "--assets", RUNGWAY_ASSETS_DIR, "--data-dir", _root});
    ASSERT_EQ(run.Exit, 0) << run.Err;
    EXPECT_EQ(run.Out.find("kept as"), std::string::npos) << run.Out;
    EXPECT_FALSE(fs::exists(In("pp.dat.bak")));
}

// Points the per-user folder into the test's folder while it lives.
class ScopedDataHome {
public:
    explicit ScopedDataHome(const std::string& dataHome) {
        for (const char* name : {"HOME", "XDG_DATA_HOME"}) {
            const char* value = std::getenv(name);
            // The old value is copied before setenv, as the pointer from getenv may not stay valid
            // after it. An unset variable is remembered as nullopt, so that the destructor removes
            // it again and does not leave it set to an empty text.
            _saved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
            ::setenv(name, dataHome.c_str(), 1);
        }
    }
    ~ScopedDataHome() {
        for (const auto& [name, value] : _saved) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }
    // A copy would put the variables back a second time, when it is destroyed.
    ScopedDataHome(const ScopedDataHome&) = delete;
    ScopedDataHome& operator=(const ScopedDataHome&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> _saved;
};

TEST_F(SaveToolTest, ShowCreatesNoFolder) {
    ScopedDataHome home(In("home"));
    // The variables are changed first and the folder choice dropped after that, so show has to
    // look the folder up anew.
    DataFolder::Reset();
    ToolRun run = Tool({"show"});
    EXPECT_EQ(run.Exit, 1);
    EXPECT_NE(run.Err.find(In("home/Rungway")), std::string::npos) << run.Err;
    // Not even the parent folder may appear, although the message names the full path in it.
    EXPECT_FALSE(fs::exists(In("home")));

    // The default folder is ~/.local/share/Rungway (here through XDG_DATA_HOME): show reads it.
    fs::create_directories(In("home/Rungway"));
    PlayerSaveDataObject record;
    record.CurrentLevel = 5;
    Write("home/Rungway/pp.dat", Encoded(record, SaveSettings::Defaults()));
    run = Tool({"show"});
    ASSERT_EQ(run.Exit, 0) << run.Err;
    EXPECT_EQ(run.Out, record.ToJson() + "\n");
}

TEST_F(SaveToolTest, ShowFileReadsAnyCopyWithTheCurrentSettings) {
    PlayerSaveDataObject record;
    record.CurrentLevel = 77;
    record.Resources = {{ResourceType::Coins, 450}};
    const std::string password = "AnotherPasswrd1";
    // The name is not the usual one and the password is not the default, so both the path and the
    // settings matter below.
    Write("pp.dat.bad", Encoded(record, WithPassword(password)));
    const auto before = Snapshot();

    ToolRun run = Tool({"show", "--file", In("pp.dat.bad")});
    EXPECT_EQ(run.Exit, 1);
    EXPECT_NE(run.Err.find(In("pp.dat.bad") + " cannot be decoded"), std::string::npos) << run.Err;

    ::setenv(SaveSettings::PasswordVariable, password.c_str(), 1);
    // The same file that failed above now decodes, as the password is taken from the environment
    // at each run.
    run = Tool({"show", "--file", In("pp.dat.bad")});
    ASSERT_EQ(run.Exit, 0) << run.Err;
    EXPECT_EQ(run.Out, record.ToJson() + "\n");

    run = Tool({"show", "--file", In("none.bad")});
    EXPECT_EQ(run.Exit, 1);
    EXPECT_NE(run.Err.find("there is no file " + In("none.bad")), std::string::npos) << run.Err;
    // One snapshot covers the three runs, failed and successful: show leaves the folder as it was.
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(SaveToolTest, JsonThatCannotBeReadIsOneSafeLineAndExitOne) {
    PlayerSaveDataObject saved;
    saved.CurrentLevel = 4;
    const std::string valid = Encoded(saved, SaveSettings::Defaults());
    // In turn: a number beyond the range of a double (about 1.8e308), the same with a line break
    // and an escape character in the key, a text cut off inside a key, an array where an object is
    // needed, and 5000 nested arrays that are never closed.
    const std::vector<std::string> inputs = {
        R"({"CurrentLevel": 1e400})",
        "{\"Current\nLevel\u001b[31m\": 1e400}",
        "{\"TutorialLevel\": 0,\n\"Curr\x1b[2J",
        R"([1, 2, 3])",
        std::string(5000, '['),
    };
    for (const std::string& input : inputs) {
        // Cut to 40 characters, so that the 5000 brackets do not fill the test log.
        SCOPED_TRACE(input.substr(0, 40));
        Write("pp.dat", valid);
        const std::string json = WriteJson(input);
        const auto before = Snapshot();
        const ToolRun run = Tool({"write", json, "--data-dir", _root});
        EXPECT_EQ(run.Exit, 1);
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << run.Err;
        // Input quoted in the message must not bring its escape characters along, as a terminal
        // would act on them.
        EXPECT_EQ(run.Err.find('\x1b'), std::string::npos) << run.Err;
        // Well below the 5000 characters of the longest input, so the message cannot repeat it
        // whole.
        EXPECT_LT(run.Err.size(), 600u);
        EXPECT_EQ(Snapshot(), before);
    }
}

}  // namespace
