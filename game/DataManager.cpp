#include "game/DataManager.h"

#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "bus/LogSystem.h"
#include "game/PlayerFile.h"
#include "game/SaveSettings.h"
#include "outcome/ResourceManager.h"
#include "platform/scene/ResourceCatalogue.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileIO.h"
#include "platform/storage/SaveWriter.h"
#include "platform/storage/Text.h"
#include "utils/StringTable.h"

namespace {

using Importance = LogSystem::LogImportance;
using Notification = LogSystem::NotificationType;

// Bookkeeping beside the records, all forgotten by Reset.
struct FileGuard {
    // The file could not be read at start-up, so it must never be written over.
    bool Locked = false;
    // Keeps a locked file from logging a refusal on each save attempt; a new load of that file
    // clears it.
    bool RefusalLogged = false;
};

struct State {
    std::optional<SaveSettings> Settings;
    FileGuard PlayerGuard;
    FileGuard SettingsGuard;
    bool MissingAssetLogged = false;
    // For the player: texts not yet shown, and whether a failed save has been told since the last
    // save that worked.
    // Key and argument of each notice: worded when taken, in the language chosen by then.
    std::vector<std::pair<std::string, std::string>> Notices;
    bool SaveFailureTold = false;
    // Files the writer had replaced when the last failure was told.
    std::uint64_t WrittenAtFailure = 0;
};

// A function-local static is built on first use, so this works even when called during the
// start-up of other static objects.
State& Bookkeeping() {
    static State state;
    return state;
}

// Lines carry paths and system messages; escaping keeps each one line and free of terminal codes.
constexpr size_t LineLimit = 600;

void Warn(const std::string& text) {
    LogSystem::Log(EscapedForLog(text, LineLimit), Importance::veryImportant, Notification::Warning);
}

// What a first run is told only at -v: nothing is wrong.
void Note(const std::string& text) {
    LogSystem::Log(EscapedForLog(text, LineLimit), Importance::veryImportant, Notification::Log);
}

void Error(const std::string& text) {
    LogSystem::Log(EscapedForLog(text, LineLimit), Importance::veryImportant, Notification::Error);
}

// Reads the environment on the first call only; later changes to it are not seen until Reset drops
// the cached value.
const SaveSettings& Settings() {
    std::optional<SaveSettings>& settings = Bookkeeping().Settings;
    if (!settings) {
        settings = SaveSettings::FromEnvironment();
    }
    return *settings;
}

// Loaded means the file was decoded. New means the path may be written, so defaults are saved
// there at once. InMemory means defaults are used but the file must stay untouched, so the caller
// locks it.
enum class LoadOutcome { Loaded, New, InMemory };

// Copies of damaged files kept per file: path.bad, path.bad.2, ... path.bad.10.
constexpr int DamagedCopies = 10;

// The first copy has no number: pp.dat gives pp.dat.bad for 1 and pp.dat.bad.2 for 2.
std::string DamagedCopyName(const std::string& path, int number) {
    return path + ".bad" + (number == 1 ? std::string() : "." + std::to_string(number));
}

// The first free copy name. When all are taken the last one is written over, so the earliest
// copies (most likely the progress worth recovering) stay.
std::string NextDamagedCopy(const std::string& path, bool& overwrites) {
    for (int number = 1; number <= DamagedCopies; ++number) {
        const std::string name = DamagedCopyName(path, number);
        if (!FileIO::Exists(name)) {
            overwrites = false;
            return name;
        }
    }
    overwrites = true;
    return DamagedCopyName(path, DamagedCopies);
}

// Reads path and decodes it; what names the file in the warning. A damaged file is set aside
// under its own copy name before anyone may replace it; if that copy fails, the file is kept.
LoadOutcome LoadFile(const std::string& path, const std::string& what,
                     const std::function<bool(std::string_view text, std::string& error)>& decode,
                     std::string* keptAs = nullptr) {
    const ReadResult read = FileIO::ReadAllText(path, DataManager::MaxFileBytes);
    if (read.TooLarge) {
        // No save grows to this size; it is damaged, and moved aside whole rather than copied.
        bool overwrites = false;
        const std::string bad = NextDamagedCopy(path, overwrites);
        std::string moveError;
        if (!FileIO::MoveFile(path, bad, &moveError)) {
            Warn("DataManager: the " + what + " is damaged (" + read.Error +
                 ") and could not be set aside (" + moveError +
                 "); playing on a new one in memory, and that file will not be written over");
            return LoadOutcome::InMemory;
        }
        Warn("DataManager: the " + what + " is damaged (" + read.Error + "); it was kept as " + bad +
             " and a new one replaces it");
        if (keptAs) {
            *keptAs = bad;
        }
        return LoadOutcome::New;
    }
    switch (read.Status) {
        case ReadResult::Status::Missing:
            Note("DataManager: there is no " + what + " at " + path + "; starting a new one");
            return LoadOutcome::New;
        case ReadResult::Status::Failed:
            Warn("DataManager: the " + what + " cannot be read (" + read.Error +
                 "); playing on a new one in memory, and that file will not be written over");
            return LoadOutcome::InMemory;
        case ReadResult::Status::Ok:
            break;
    }
    std::string cause;
    if (decode(read.Text, cause)) {
        return LoadOutcome::Loaded;
    }
    bool overwrites = false;
    const std::string bad = NextDamagedCopy(path, overwrites);
    std::string copyError;
    if (!FileIO::CopyFile(path, bad, &copyError)) {
        Warn("DataManager: the " + what + " is damaged (" + cause + ") and could not be set aside (" +
             copyError + "); playing on a new one in memory, and that file will not be written over");
        return LoadOutcome::InMemory;
    }
    Warn(
        "DataManager: the " + what + " is damaged (" + cause + "); it was kept as " + bad +
        (overwrites ? " (over the newest of the " + std::to_string(DamagedCopies) + " earlier copies)" : "") +
        " and a new one replaces it");
    if (keptAs) {
        *keptAs = bad;
    }
    return LoadOutcome::New;
}

// True when the save may go ahead; a refused save logs once.
bool MayWrite(FileGuard& guard, const std::string& what, const std::string& path) {
    if (!guard.Locked) {
        return true;
    }
    if (!guard.RefusalLogged) {
        guard.RefusalLogged = true;
        Warn("DataManager: not saving the " + what + ": " + path +
             " could not be read or set aside at start-up and is left as it is");
    }
    return false;
}

}  // namespace

void DataManager::InitStatic() {
    // The player path stands for both: they are set together and Reset clears them together. The
    // save methods call this too, so the paths exist even if Init has not run.
    if (_playerPrefsPath.empty()) {
        const std::string folder = DataFolder::Path();
        _playerPrefsPath = folder + "/pp.dat";
        _gameSettingsPath = folder + "/gs.dat";
    }
    BaseDataSO();
}

const DataConfigAsset* DataManager::BaseDataSO() {
    // Kept once found, so readers' pointers stay valid if the catalogue entry is replaced.
    if (!_baseDataSO) {
        // A failed lookup leaves the pointer null, so each later call tries again and an asset
        // registered late is still found.
        _baseDataSO = ResourceCatalogue::Load<DataConfigAsset>("Data");
    }
    return _baseDataSO.get();
}

const DataConfigAsset& DataManager::BaseDataOrDefaults() {
    static const DataConfigAsset defaults;
    const DataConfigAsset* config = BaseDataSO();
    return config ? *config : defaults;
}

void DataManager::Init() {
    InitStatic();
    // Files are read, and stale temporaries removed, below: no earlier save may still be on its way.
    SaveWriter::Flush();
    // A process killed during a save leaves its temporary behind; nothing else will remove it.
    for (const std::string* path : {&_playerPrefsPath, &_gameSettingsPath}) {
        if (const int removed = FileIO::RemoveStaleTemporaries(*path)) {
            LogSystem::Log(
                "DataManager: removed " + std::to_string(removed) + " leftover temporary file(s) of " + *path,
                Importance::important, Notification::Log);
        }
    }
    auto baseData = std::make_unique<BaseDataObject>();
    const std::string* text = ResourceCatalogue::LoadText("data");
    std::string error;
    if (!text) {
        Error(
            "DataManager: the base data text \"data\" is not in the resource catalogue; using an empty one");
    } else if (!BaseDataObject::Parse(*text, *baseData, error)) {
        Error("DataManager: the base data text \"data\" is not valid (" + error + "); using an empty one");
    }
    _baseData = std::move(baseData);
    LoadPlayerData();
    LoadGameSettings();
}

const BaseDataObject* DataManager::BaseData() {
    return _baseData.get();
}

// Returns null, with an error logged, before Init and after Reset, so callers must check. The
// pointer lasts only until the next load or Reset replaces the record.
PlayerSaveDataObject* DataManager::PlayerData() {
    if (!_playerData) {
        Error("Data is null");
    }
    return _playerData.get();
}

GameSettingsDataObject* DataManager::GameSettings() {
    if (!_gameSettings) {
        Error("Data is null");
    }
    return _gameSettings.get();
}

void DataManager::LoadPlayerData() {
    FileGuard& guard = Bookkeeping().PlayerGuard = {};
    PlayerSaveDataObject loaded;
    std::string keptAs;
    const LoadOutcome outcome = LoadFile(
        _playerPrefsPath, "player file",
        [&loaded](std::string_view text, std::string& error) {
            return PlayerFile::DecodeRecord(text, Settings(), loaded, error);
        },
        &keptAs);
    if (!keptAs.empty()) {
        Bookkeeping().Notices.emplace_back("NoticeSaveKept", keptAs);
    } else if (outcome == LoadOutcome::InMemory) {
        Bookkeeping().Notices.emplace_back("NoticeSaveLeft", _playerPrefsPath);
    }
    const DataConfigAsset* config = BaseDataSO();
    if (outcome == LoadOutcome::Loaded) {
        const int cap = config ? config->MaxDifficultyLevel : DataConfigAsset{}.MaxDifficultyLevel;
        const std::vector<std::string> changed = loaded.BringIntoRange(cap);
        if (!changed.empty()) {
            std::string fields;
            for (const std::string& field : changed) {
                fields += (fields.empty() ? "" : ", ") + field;
            }
            Warn("DataManager: the player file holds values the game cannot reach: " + fields +
                 "; the rest of the progress is kept");
        }
        _playerData = std::make_unique<PlayerSaveDataObject>(std::move(loaded));
        return;
    }
    if (!config && !Bookkeeping().MissingAssetLogged) {
        Bookkeeping().MissingAssetLogged = true;
        Error(
            "DataManager: the configuration asset \"Data\" is not in the resource catalogue; the new player "
            "record takes the default ladder capacity and start rating");
    }
    _playerData =
        std::make_unique<PlayerSaveDataObject>(PlayerFile::NewRecord(config ? *config : DataConfigAsset{}));
    guard.Locked = outcome == LoadOutcome::InMemory;
    if (outcome == LoadOutcome::New) {
        SavePlayerData();
    }
}

void DataManager::LoadGameSettings() {
    FileGuard& guard = Bookkeeping().SettingsGuard = {};
    GameSettingsDataObject loaded;
    const LoadOutcome outcome =
        LoadFile(_gameSettingsPath, "settings file", [&loaded](std::string_view text, std::string& error) {
            return GameSettingsDataObject::Parse(text, loaded, error);
        });
    // Unless the parse succeeded, a fresh default object is used, so nothing that a failed parse
    // wrote into loaded gets through.
    _gameSettings = std::make_unique<GameSettingsDataObject>(
        outcome == LoadOutcome::Loaded ? loaded : GameSettingsDataObject{});
    guard.Locked = outcome == LoadOutcome::InMemory;
    if (outcome == LoadOutcome::New) {
        SaveGameSettings();
    }
}

void DataManager::SavePlayerData() {
    InitStatic();
    if (!_playerData) {
        Error("DataManager: SavePlayerData before Init; there is no player record to save");
        return;
    }
    if (!MayWrite(Bookkeeping().PlayerGuard, "player record", _playerPrefsPath)) {
        return;
    }
    _playerData->Resources = Assets::Scripts::Manager::ResourceManager::GetResourceForSave();
    // A copy of the record and of the settings: the text is made on the writer's thread, and a
    // burst of saves in one frame (a race's end makes several) makes it once.
    SaveWriter::Producer encode = [record = *_playerData, settings = Settings()](std::string& text,
                                                                                 std::string& error) {
        return PlayerFile::Encode(record.ToJson(), settings, text, error);
    };
    // A save that worked since the last failure was told means the folder is usable again.
    if (Bookkeeping().SaveFailureTold && SaveWriter::FilesWritten() > Bookkeeping().WrittenAtFailure) {
        Bookkeeping().SaveFailureTold = false;
    }
    SaveWriter::Write(_playerPrefsPath, std::move(encode), [](const std::string& cause) {
        Error("DataManager: the player record was not saved (" + cause + ")");
        // Once until a save works again: every save tries anew.
        Bookkeeping().WrittenAtFailure = SaveWriter::FilesWritten();
        if (!Bookkeeping().SaveFailureTold) {
            Bookkeeping().SaveFailureTold = true;
            Bookkeeping().Notices.emplace_back("NoticeSaveFailed", std::string());
        }
    });
}

std::vector<std::string> DataManager::TakePlayerNotices() {
    // Failures of the background writes are delivered here, without waiting for a write.
    SaveWriter::ReportFailures();
    std::vector<std::string> worded;
    for (const auto& [key, argument] : std::exchange(Bookkeeping().Notices, {})) {
        worded.push_back(StringTable::Format(key, {argument}));
    }
    return worded;
}

void DataManager::SaveGameSettings() {
    InitStatic();
    if (!_gameSettings) {
        Error("DataManager: SaveGameSettings before Init; there are no settings to save");
        return;
    }
    if (!MayWrite(Bookkeeping().SettingsGuard, "settings", _gameSettingsPath)) {
        return;
    }
    SaveWriter::Write(_gameSettingsPath, _gameSettings->ToJson(), [](const std::string& cause) {
        Error("DataManager: the settings were not saved (" + cause + ")");
    });
}

// Drops everything without saving, so unsaved changes are lost and pointers handed out by
// PlayerData, GameSettings and BaseData become invalid. With the paths cleared, the next
// InitStatic asks DataFolder again. Replacing the bookkeeping also lifts file locks and lets the
// one-time messages appear again.
void DataManager::Reset() {
    _baseData.reset();
    _baseDataSO.reset();
    _playerData.reset();
    _playerPrefsPath.clear();
    _gameSettings.reset();
    _gameSettingsPath.clear();
    Bookkeeping() = State{};
}
