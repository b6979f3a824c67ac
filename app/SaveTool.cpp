#include "app/SaveTool.h"

#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "content/DataConfigLoader.h"
#include "game/PlayerFile.h"
#include "game/SaveSettings.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileIO.h"

#ifndef RUNGWAY_ASSETS_DIR
#error "RUNGWAY_ASSETS_DIR must name the assets folder of the source tree"
#endif

namespace {

constexpr const char* Usage =
    "usage: rungway save show [--data-dir DIR]\n"
    "       rungway save reset [--data-dir DIR] [--assets DIR]\n"
    "       rungway save write FILE.json [--data-dir DIR]\n";

struct Arguments {
    std::string Command;
    std::string File;
    std::optional<std::string> DataDir;
    std::string AssetsDir = RUNGWAY_ASSETS_DIR;
};

// Fills arguments or returns the problem.
std::optional<std::string> Parse(int argc, char** argv, Arguments& arguments) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--data-dir" || arg == "--assets") {
            if (i + 1 >= argc) {
                return std::string(arg) + " needs a folder";
            }
            if (arg == "--data-dir") {
                arguments.DataDir = argv[++i];
            } else {
                arguments.AssetsDir = argv[++i];
            }
        } else if (arg.starts_with("--")) {
            return "unknown option " + std::string(arg);
        } else if (arguments.Command.empty()) {
            arguments.Command = arg;
        } else if (arguments.Command == "write" && arguments.File.empty()) {
            arguments.File = arg;
        } else {
            return "unexpected argument " + std::string(arg);
        }
    }
    if (arguments.Command != "show" && arguments.Command != "reset" && arguments.Command != "write") {
        return arguments.Command.empty() ? "no command given" : "unknown command " + arguments.Command;
    }
    if (arguments.Command == "write" && arguments.File.empty()) {
        return "write needs the JSON file to encrypt";
    }
    return std::nullopt;
}

class Tool {
public:
    Tool(std::ostream& out, std::ostream& err) : _out(out), _err(err) {}

    // Inputs are checked before the data folder is chosen, so a refused command changes nothing,
    // not even by creating that folder.
    int Run(const Arguments& arguments) {
        _settings = SaveSettings::FromEnvironment();
        PlayerSaveDataObject record;
        if (arguments.Command == "show") {
            if (arguments.DataDir && !FileIO::Exists(*arguments.DataDir)) {
                return Fail("there is no player file in " + *arguments.DataDir + ", which does not exist");
            }
        } else if (arguments.Command == "reset") {
            const DataConfigLoadResult config = LoadDataConfigFile(arguments.AssetsDir + "/Data.json");
            if (!config.Ok) {
                return Fail(config.Error);
            }
            record = PlayerFile::NewRecord(*config.Asset);
        } else if (!ReadRecord(arguments.File, record)) {
            return 1;
        }
        if (arguments.DataDir) {
            std::string error;
            if (!DataFolder::Set(*arguments.DataDir, &error)) {
                return Fail("cannot use the data folder: " + error);
            }
        }
        _path = DataFolder::Path() + "/pp.dat";
        if (arguments.Command == "show") {
            return Show();
        }
        return Store(record, arguments.Command == "reset" ? "a new player record"
                                                          : "the player record of " + arguments.File);
    }

private:
    int Fail(const std::string& text) {
        _err << "rungway save: " << text << "\n";
        return 1;
    }

    int Show() {
        const ReadResult read = FileIO::ReadAllText(_path);
        if (read.Status == ReadResult::Status::Missing) {
            return Fail("there is no player file at " + _path);
        }
        if (read.Status != ReadResult::Status::Ok) {
            return Fail("cannot read the player file: " + read.Error);
        }
        PlayerSaveDataObject record;
        std::string error;
        if (!PlayerFile::DecodeRecord(read.Text, _settings, record, error)) {
            return Fail(_path + " cannot be decoded: " + error);
        }
        _out << record.ToJson() << "\n";
        return 0;
    }

    bool ReadRecord(const std::string& file, PlayerSaveDataObject& record) {
        const ReadResult read = FileIO::ReadAllText(file);
        if (read.Status != ReadResult::Status::Ok) {
            Fail(read.Status == ReadResult::Status::Missing ? "there is no file " + file
                                                            : "cannot read " + read.Error);
            return false;
        }
        std::string error;
        if (!PlayerSaveDataObject::Parse(read.Text, record, error)) {
            Fail(file + " is not a player record: " + error);
            return false;
        }
        return true;
    }

    // Written in the form the game writes; keys that are not fields of the record are dropped.
    int Store(const PlayerSaveDataObject& record, const std::string& what) {
        std::string text;
        std::string error;
        if (!PlayerFile::Encode(record.ToJson(), _settings, text, error) ||
            !FileIO::WriteAllTextAtomic(_path, text, &error)) {
            return Fail("could not write " + _path + ": " + error);
        }
        _out << "wrote " << what << " to " << _path << "\n";
        return 0;
    }

    std::ostream& _out;
    std::ostream& _err;
    std::string _path;
    SaveSettings _settings;
};

}  // namespace

int RunSaveTool(int argc, char** argv) {
    return RunSaveTool(argc, argv, std::cout, std::cerr);
}

int RunSaveTool(int argc, char** argv, std::ostream& out, std::ostream& err) {
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h") {
            out << Usage;
            return 0;
        }
    }
    Arguments arguments;
    if (const std::optional<std::string> problem = Parse(argc, argv, arguments)) {
        err << "rungway save: " << *problem << " (try rungway save --help)\n";
        return 2;
    }
    return Tool(out, err).Run(arguments);
}
