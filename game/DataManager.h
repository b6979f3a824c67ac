#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "game/DataConfigAsset.h"
#include "game/SaveRecords.h"
#include "messages/BaseDataEntity.h"

// Everything the game keeps between runs and the read-only content data: the player record
// ("/pp.dat" in the data folder, encrypted), the settings ("/gs.dat", plain JSON), the
// configuration asset ("Data" in the resource catalogue) and the base data ("data"). Process-wide,
// main thread only.
class DataManager {
public:
    using PlayerResourceType = ::PlayerResourceType;
    using BaseDataEntity = ::BaseDataEntity;

    // Largest player or settings file read: both are well under a kilobyte. A larger one is
    // damaged and moved aside whole under the next damaged-copy name without being read.
    static constexpr std::size_t MaxFileBytes = 1u << 20;

    // Short texts for the player about saved progress, oldest first, cleared by taking them: a
    // player file that could not be read (kept aside, and how to get it back), and a save that
    // failed (once until a save works again; every save still tries).
    static std::vector<std::string> TakePlayerNotices();

    // The configuration asset; nullptr until it is registered in the catalogue as "Data".
    static const DataConfigAsset* BaseDataSO();
    // The configuration asset, or a new asset's values while none is registered.
    static const DataConfigAsset& BaseDataOrDefaults();
    // Parses the base data, then loads the player record and the settings. A missing file yields
    // a new record, saved at once. A damaged one (read whole but not decodable into a record) is
    // first copied to the first free name of "pp.dat.bad", "pp.dat.bad.2" ... "pp.dat.bad.10" (the
    // last written over once all are taken; likewise for gs.dat), then replaced the same way. A
    // player record with values out of the game's range is brought into range with one warning.
    // Temporaries left by a write that was killed are removed first. A file that exists
    // but cannot be read is left alone: the game runs on a new record in memory and the saves
    // refuse to write over that file. Each case logs one warning naming the cause.
    static void Init();
    static const BaseDataObject* BaseData();
    // The one player record, changed in place. Before Init: logs "Data is null" and returns nullptr.
    static PlayerSaveDataObject* PlayerData();
    // The settings. Before Init: logs "Data is null" and returns nullptr.
    static GameSettingsDataObject* GameSettings();
    // Writes the player file (its Resources refreshed from the currency store first) through a
    // temporary file, so a failed write keeps the previous file. The write itself is queued on the
    // SaveWriter, which logs a failure when it learns of it (SaveWriter::Flush waits for it).
    static void SavePlayerData();
    static void SaveGameSettings();

    // Forgets every record and path (tests; the next use starts as a fresh process).
    static void Reset();

private:
    // What the static initialisation does, run at the first use instead so that the data folder
    // can still be chosen (--data-dir, tests): sets both paths, loads the configuration asset.
    static void InitStatic();
    static void LoadPlayerData();
    static void LoadGameSettings();

    static inline std::unique_ptr<BaseDataObject> _baseData;
    static inline std::shared_ptr<const DataConfigAsset> _baseDataSO;
    static inline std::unique_ptr<PlayerSaveDataObject> _playerData;
    static inline std::string _playerPrefsPath;
    static inline std::unique_ptr<GameSettingsDataObject> _gameSettings;
    static inline std::string _gameSettingsPath;
};
