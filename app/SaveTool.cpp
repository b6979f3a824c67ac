#include "app/SaveTool.h"

#include <exception>
#include <ostream>
#include <string>

#include "app/AssetFolder.h"
#include "app/CommandLine.h"
#include "content/DataConfigLoader.h"
#include "game/DataManager.h"
#include "game/PlayerFile.h"
#include "game/SaveSettings.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileIO.h"

namespace {

// Error text may quote file content: control characters are escaped and long text cut, so a
// message stays on one line and writes no terminal codes.
std::string OneLine(const std::string& text) {
    // Checked before each character, so the result can pass the limit a little: an escape adds
    // four, so one begun at 399 gives 403, and the dots make 406.
    constexpr std::size_t Longest = 400;
    std::string line;
    for (const char c : text) {
        if (line.size() >= Longest) {
            line += "...";
            break;
        }
        // Bytes from 0x80 up are negative where char is signed and would pass for control
        // characters; as unsigned they are kept. A newline, 0x0A, becomes \x0a.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            constexpr const char* Hex = "0123456789abcdef";
            line += "\\x";
            line += Hex[byte >> 4];
            line += Hex[byte & 0xF];
        } else {
            line += c;
        }
    }
    return line;
}

class Tool {
public:
    Tool(const CommandLine& line, std::ostream& out, std::ostream& err) : _line(line), _out(out), _err(err) {}

    // Inputs are checked before the data folder is chosen, so a refused command changes nothing,
    // not even by creating that folder.
    int Run() {
        _settings = SaveSettings::FromEnvironment();
        if (_line.Command == CommandLine::Kind::SaveShow) {
            return Show();
        }
        PlayerSaveDataObject record;
        std::string what;
        if (_line.Command == CommandLine::Kind::SaveReset) {
            std::string error;
            // A new record is built from the game's configuration, so reset needs the assets; the
            // other commands do not.
            const std::string assets = FindAssetFolder(_line.AssetsDir, error);
            if (assets.empty()) {
                return Fail(error);
            }
            const DataConfigLoadResult config = LoadDataConfigFile(assets + "/Data.json");
            if (!config.Ok) {
                return Fail(config.Error);
            }
            record = PlayerFile::NewRecord(*config.Asset);
            what = "a new player record";
        } else {
            if (!ReadRecord(_line.File, record)) {
                return 1;
            }
            what = "the player record of " + _line.File;
        }
        if (!_line.DataDir.empty()) {
            std::string error;
            if (!DataFolder::Set(_line.DataDir, &error)) {
                return Fail("cannot use the data folder: " + error);
            }
        }
        return Store(record, DataFolder::Path() + "/pp.dat", what);
    }

    // Returns 1 so a caller can report and leave in one statement. Public because RunSaveTool
    // reports exceptions through it.
    int Fail(const std::string& text) {
        _err << "rungway save: " << OneLine(text) << "\n";
        return 1;
    }

private:
    int Show() {
        std::string path = _line.File;
        if (path.empty()) {
            const std::string folder =
                _line.DataDir.empty() ? DataFolder::PathWithoutCreating() : _line.DataDir;
            if (!FileIO::Exists(folder)) {
                return Fail("there is no player file in " + folder + ", which does not exist");
            }
            path = folder + "/pp.dat";
            // Read-only, and creating nothing: leftovers go only when no game holds the folder.
            DataFolder::RemoveLeftoversIfIdle(folder);
        }
        const ReadResult read = FileIO::ReadAllText(path, DataManager::MaxFileBytes);
        if (read.Status == ReadResult::Status::Missing) {
            return Fail(_line.File.empty() ? "there is no player file at " + path
                                           : "there is no file " + path);
        }
        if (read.Status != ReadResult::Status::Ok) {
            return Fail("cannot read the player file: " + read.Error);
        }
        PlayerSaveDataObject record;
        std::string error;
        if (!PlayerFile::DecodeRecord(read.Text, _settings, record, error)) {
            return Fail(path + " cannot be decoded: " + error);
        }
        _out << record.ToJson() << "\n";
        return 0;
    }

    bool ReadRecord(const std::string& file, PlayerSaveDataObject& record) {
        const ReadResult read = FileIO::ReadAllText(file, DataManager::MaxFileBytes);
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

    // Written in the form the game writes; keys that are not fields of the record are dropped. The
    // file replaced is kept as pp.dat.bak; one this tool cannot read is replaced only when forced.
    int Store(const PlayerSaveDataObject& record, const std::string& path, const std::string& what) {
        std::string text;
        std::string error;
        if (!PlayerFile::Encode(record.ToJson(), _settings, text, error)) {
            return Fail("could not encode " + what + ": " + error);
        }
        const ReadResult current = FileIO::ReadAllText(path, DataManager::MaxFileBytes);
        if (current.Status == ReadResult::Status::Failed) {
            return Fail("cannot read " + path + " to keep a copy, so it is left as it is: " + current.Error);
        }
        const std::string backup = path + ".bak";
        if (current.Status == ReadResult::Status::Ok) {
            PlayerSaveDataObject old;
            if (!PlayerFile::DecodeRecord(current.Text, _settings, old, error) && !_line.Force) {
                return Fail(path + " cannot be read with the current save settings (" + error +
                            "), so it is left as it is; --force replaces it and keeps it as " + backup);
            }
        }
        // Taken once nothing is left to refuse, so a refused command leaves no lock file either.
        // The game writes these files while it runs; two writers would undo each other.
        switch (DataFolder::Lock(&error)) {
            case DataFolder::LockState::Busy:
                return Fail("the game is running with the data folder " + DataFolder::Path() +
                            "; close it first (save show still reads the file)");
            case DataFolder::LockState::Failed:
                _err << "rungway save: " << OneLine(error) << "; writing without a lock\n";
                break;
            case DataFolder::LockState::Held:
                DataFolder::RemoveLeftovers();
                break;
        }
        if (current.Status == ReadResult::Status::Ok) {
            if (!FileIO::WriteAllTextAtomic(backup, current.Text, &error)) {
                return Fail("could not keep a copy of " + path + ", so it is left as it is: " + error);
            }
        }
        if (!FileIO::WriteAllTextAtomic(path, text, &error)) {
            return Fail("could not write " + path + ": " + error);
        }
        _out << "wrote " << what << " to " << path;
        if (current.Status == ReadResult::Status::Ok) {
            _out << " (the file it replaced is kept as " << backup << ")";
        }
        _out << "\n";
        return 0;
    }

    const CommandLine& _line;
    std::ostream& _out;
    std::ostream& _err;
    SaveSettings _settings;
};

}  // namespace

int RunSaveTool(const CommandLine& line, std::ostream& out, std::ostream& err) {
    // Built outside the try so the handler can still use its Fail.
    Tool tool(line, out, err);
    try {
        return tool.Run();
    } catch (const std::exception& error) {
        // A loader that throws (a number no double holds, for example) must not abort the tool.
        return tool.Fail(std::string("cannot use the input: ") + error.what());
    }
}
