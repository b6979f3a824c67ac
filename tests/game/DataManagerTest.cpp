/*
 * Checks how the player record and the game settings reach disk and come back, including damaged,
 * oversized, unreadable and foreign files. A typical test puts bytes in a temporary save folder,
 * runs DataManager::Init, then compares the records in memory, the files and the captured log
 * lines. Player files are encrypted Base64 text while settings are plain JSON, so player files are
 * built and read through PlayerFile. Records, catalogue and resource amounts are static state, so
 * a test that plays several runs calls Restart between them. Writes go through SaveWriter and may
 * still be pending until SaveWriter::Flush.
 */
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/PlayerFile.h"
#include "platform/core/Log.h"
#include "platform/storage/Crypto.h"
#include "platform/storage/SaveWriter.h"
#include "tests/support/BaseData.h"
#include "tests/support/SaveFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using Assets::Scripts::Manager::ResourceManager;
using Resources = std::vector<PlayerResourceType>;

// Adds to the save folder fixture the means to read and build player files directly, without
// DataManager, so that a test can tell what is on disk from what is in memory.
class DataManagerTest : public SaveFolderTest {
protected:
    // Decodes pp.dat as it is on disk. A failed decode is reported as a test failure but still
    // returns a record, so a comparison after it may fail too. Pass settings when the file was
    // written under others than the defaults.
    PlayerSaveDataObject FileRecord(const SaveSettings& settings = SaveSettings::Defaults()) const {
        PlayerSaveDataObject record;
        std::string error;
        EXPECT_TRUE(PlayerFile::DecodeRecord(Read("pp.dat"), settings, record, error)) << error;
        return record;
    }

    // The reverse of FileRecord: gives the text a test can write as pp.dat to start from a chosen
    // record. It uses the default settings, so Init can read it only while no environment variable
    // changes them.
    std::string EncodedRecord(const PlayerSaveDataObject& record) const {
        std::string text;
        std::string error;
        EXPECT_TRUE(PlayerFile::Encode(record.ToJson(), SaveSettings::Defaults(), text, error)) << error;
        return text;
    }

    // Lists what is in the save folder. It flushes first, because a write still under way could
    // leave a temporary file in the list or a finished file out of it.
    std::vector<std::string> Entries() const {
        SaveWriter::Flush();
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(_root)) {
            names.push_back(entry.path().filename().string());
        }
        // Directory order is unspecified, so the names are sorted to compare equal with a literal
        // list. Expected lists must be in the same byte order.
        std::sort(names.begin(), names.end());
        return names;
    }

    // As a new process would start: no records, same data folder and catalogue content.
    void Restart() {
        DataManager::Reset();
        ResourceManager::Reset();
    }

    // Works on the list of names Entries has already taken, so nothing is removed under a running
    // directory iterator. The flush in Entries also keeps a late write of the previous case from
    // landing in the emptied folder. remove_all is needed because some tests put a directory where
    // a file belongs.
    void ClearFolder() {
        for (const std::string& name : Entries()) {
            fs::remove_all(In(name));
        }
    }
};

using Names = std::vector<std::string>;

TEST_F(DataManagerTest, AFirstRunCreatesBothFilesWithNewRecords) {
    RegisterConfig({{ResourceType::Coins, 50}});
    LogCapture log;
    DataManager::Init();

    // The ladders and rating come from the configuration: without it a new record has 9 and 0, so
    // 13 and 4200 show that it was read.
    PlayerSaveDataObject expected;
    expected.CurrentMaxLadders = 13;
    expected.CurrentRating = 4200;
    // Saving builds the purse from the start amounts, so the first file already holds them.
    expected.Resources = {{ResourceType::Coins, 50}};
    ASSERT_NE(DataManager::PlayerData(), nullptr);
    EXPECT_EQ(*DataManager::PlayerData(), expected);
    EXPECT_EQ(FileRecord(), expected);

    GameSettingsDataObject settings;
    std::string error;
    ASSERT_TRUE(GameSettingsDataObject::Parse(Read("gs.dat"), settings, error)) << error;
    EXPECT_EQ(settings, GameSettingsDataObject{});
    ASSERT_NE(DataManager::GameSettings(), nullptr);
    EXPECT_EQ(*DataManager::GameSettings(), settings);

    ASSERT_NE(DataManager::BaseData(), nullptr);
    EXPECT_EQ(DataManager::BaseData()->MaxTutorialLevel, 2);
    // The exact list also shows that no temporary file stays behind after the two writes.
    EXPECT_EQ(Entries(), (Names{"gs.dat", "pp.dat"}));
    // A first run is no fault: the notes are info lines, seen at -v.
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    EXPECT_EQ(log.Count(LogLevel::Info), 2);
    EXPECT_EQ(log.Count("there is no player file at " + In("pp.dat")), 1);
    EXPECT_EQ(log.Count("there is no settings file at " + In("gs.dat")), 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// Parses the real data.json from the assets folder rather than a test string, so an edit that
// breaks the shipped file fails here.
TEST_F(DataManagerTest, TheShippedBaseDataIsAValidRecord) {
    const ReadResult read = FileIO::ReadAllText(RUNGWAY_ASSETS_DIR "/data.json");
    ASSERT_EQ(read.Status, ReadResult::Status::Ok) << read.Error;
    BaseDataObject data;
    std::string error;
    ASSERT_TRUE(BaseDataObject::Parse(read.Text, data, error)) << error;
    EXPECT_GE(data.MaxTutorialLevel, 0);
}

// Only the base data is registered, so the configuration lookup fails. Init runs twice and has to
// make a new record both times, yet the missing asset is reported once.
TEST_F(DataManagerTest, WithoutTheConfigurationANewRecordTakesTheDefaultsAndSaysSoOnce) {
    test_data::RegisterBaseData(0);
    LogCapture log;
    DataManager::Init();
    EXPECT_EQ(DataManager::BaseDataSO(), nullptr);
    EXPECT_EQ(DataManager::PlayerData()->CurrentMaxLadders, 9);
    EXPECT_EQ(DataManager::PlayerData()->CurrentRating, 0);

    // The first Init may still be writing pp.dat. Without the flush the file could appear after
    // the removal, and the second Init would read it instead of making a new record.
    SaveWriter::Flush();
    fs::remove(In("pp.dat"));
    DataManager::Init();
    EXPECT_EQ(log.Count("configuration asset \"Data\" is not in the resource catalogue"), 1);
}

// The accessors return null before Init and log one error per call, which gives the two entries.
// Reading must not create records or files as a side effect.
TEST_F(DataManagerTest, ReadingTheRecordsBeforeInitLogsDataIsNull) {
    LogSystem::LogImportanceParam = LogSystem::LogImportance::veryImportant;
    LogCapture log;
    EXPECT_EQ(DataManager::PlayerData(), nullptr);
    EXPECT_EQ(DataManager::GameSettings(), nullptr);
    ASSERT_EQ(log.Entries().size(), 2u);
    for (const LogCapture::Entry& entry : log.Entries()) {
        EXPECT_EQ(entry.Level, LogLevel::Error);
        EXPECT_EQ(entry.Text, "Data is null");
    }
    EXPECT_TRUE(Entries().empty());
}

TEST_F(DataManagerTest, TheNextRunReadsWhatWasSaved) {
    RegisterConfig();
    DataManager::Init();
    PlayerSaveDataObject& record = *DataManager::PlayerData();
    record.CurrentLevel = 8;
    record.TutorialStage = 3;
    record.IsPreviewGameLose = true;
    record.DifficultyLevel = 4;
    // With false as the last argument the amount counts at once, with no transaction to complete,
    // so the save below includes the 70 coins.
    ResourceManager::AddResourceByType(ResourceType::Coins, 70, false);
    DataManager::SavePlayerData();
    // A copy taken after the save, since saving fills in Resources. The reference itself cannot be
    // used later because Restart drops the record it refers to.
    const PlayerSaveDataObject saved = record;
    DataManager::GameSettings()->EnableMusic = false;
    DataManager::SaveGameSettings();

    Restart();
    LogCapture log;
    DataManager::Init();
    EXPECT_EQ(*DataManager::PlayerData(), saved);
    EXPECT_EQ(DataManager::PlayerData()->Resources, (Resources{{ResourceType::Coins, 70}}));
    EXPECT_FALSE(DataManager::GameSettings()->EnableMusic);
    // Reading two good files is silent, even at info level.
    EXPECT_EQ(log.Entries().size(), 0u);
}

// Each case is a different way for pp.dat to be unreadable, and all must end alike: the bytes are
// set aside in the first free slot, a new record is written and one warning names the cause.
TEST_F(DataManagerTest, ADamagedPlayerFileIsKeptBesideEarlierCopiesAndReplacedByANewRecord) {
    SaveSettings other = SaveSettings::Defaults();
    other.Password = "another-pass-15";
    std::string otherSettings;
    std::string error;
    ASSERT_TRUE(PlayerFile::Encode(PlayerSaveDataObject{}.ToJson(), other, otherSettings, error));
    std::string notARecord;
    // This decrypts well and is valid JSON, but it has none of a record's fields. The word secret
    // is there to check below that the warning does not quote the file.
    ASSERT_TRUE(PlayerFile::Encode(R"({"secret": 1})", SaveSettings::Defaults(), notARecord, error));
    std::string nulInside;
    // The s suffix makes a string of five characters with the NUL in the middle. A plain literal
    // would end at the NUL and encode just the first pair of braces.
    ASSERT_TRUE(PlayerFile::Encode("{}\0{}"s, SaveSettings::Defaults(), nulInside, error));
    std::string hugeNumber;
    std::string json = PlayerSaveDataObject{}.ToJson();
    // The 18 is the length of the text searched for, so name and value are replaced together.
    // 1e400 is valid JSON but lies beyond the largest double, about 1.8e308. If the field were
    // written differently, find would return npos and replace would throw.
    json.replace(json.find("\"CurrentPoints\": 0"), 18, "\"CurrentPoints\": 1e400");
    ASSERT_TRUE(PlayerFile::Encode(json, SaveSettings::Defaults(), hugeNumber, error));

    struct Case {
        const char* Name;
        std::string Content;
        const char* Cause;
    };
    // The 20 bytes are correct Base64, but 20 is one 16-byte block and 4 bytes over, so that case
    // fails on length before any decryption could succeed.
    const std::vector<Case> cases = {
        {"empty", "", "the file is empty"},
        {"not Base64", "not base64 at all", "not Base64"},
        {"part of a block", Base64Encode(std::vector<uint8_t>(20, 7)),
         "not a whole number of 16-byte blocks"},
        {"other settings", otherSettings, "the decrypted file is not"},
        {"NUL inside", nulInside, "NUL character inside"},
        {"not a record", notARecord, "not a player record"},
        {"a number too large for a double", hugeNumber, "a number is out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ClearFolder();
        Restart();
        RegisterConfig();
        Write("pp.dat", c.Content);
        // Takes the first slot, so the damaged file has to go to pp.dat.bad.2 and the older copy
        // must stay as it is.
        Write("pp.dat.bad", "an older damaged file");

        LogCapture log;
        DataManager::Init();
        EXPECT_EQ(Read("pp.dat.bad"), "an older damaged file");
        EXPECT_EQ(Read("pp.dat.bad.2"), c.Content);
        EXPECT_EQ(FileRecord(), *DataManager::PlayerData());
        EXPECT_EQ(DataManager::PlayerData()->CurrentMaxLadders, 13);
        ASSERT_EQ(log.Count("player file"), 1);
        // The missing settings file is logged too. Taking the first entry relies on Init loading
        // the player file before the settings.
        const LogCapture::Entry& entry = log.Entries().front();
        EXPECT_EQ(entry.Level, LogLevel::Warning);
        const std::string& warning = entry.Text;
        EXPECT_NE(warning.find("the player file is damaged"), std::string::npos) << warning;
        EXPECT_NE(warning.find(c.Cause), std::string::npos) << warning;
        EXPECT_NE(warning.find("kept as " + In("pp.dat.bad.2")), std::string::npos) << warning;
        EXPECT_EQ(warning.find("secret"), std::string::npos) << warning;
        EXPECT_EQ(Entries(), (Names{"gs.dat", "pp.dat", "pp.dat.bad", "pp.dat.bad.2"}));
    }
}

// Copies fill the slots .bad, .bad.2 and so on up to .bad.10, and no eleventh slot is opened.
TEST_F(DataManagerTest, TwoDamagedFilesInARowKeepTwoCopiesAndTheLastSlotIsReused) {
    RegisterConfig();
    const std::vector<std::string> damaged = {"first damage", "second damage"};
    for (const std::string& content : damaged) {
        Restart();
        Write("pp.dat", content);
        DataManager::Init();
    }
    EXPECT_EQ(Read("pp.dat.bad"), "first damage");
    EXPECT_EQ(Read("pp.dat.bad.2"), "second damage");

    // With every copy taken the newest is written over; the earliest ones stay.
    for (int number = 3; number <= 10; ++number) {
        Write("pp.dat.bad." + std::to_string(number), "copy " + std::to_string(number));
    }
    // All ten slots are taken now: two by the damaged files above and eight, 3 to 10, by the loop.
    // The next damage therefore replaces the text "copy 10", while slot 9 and the earlier ones
    // keep theirs.
    Restart();
    Write("pp.dat", "eleventh damage");
    LogCapture log;
    DataManager::Init();
    EXPECT_EQ(Read("pp.dat.bad"), "first damage");
    EXPECT_EQ(Read("pp.dat.bad.9"), "copy 9");
    EXPECT_EQ(Read("pp.dat.bad.10"), "eleventh damage");
    EXPECT_FALSE(FileIO::Exists(In("pp.dat.bad.11")));
    ASSERT_EQ(log.Count("player file is damaged"), 1);
    EXPECT_NE(log.Entries().front().Text.find("kept as " + In("pp.dat.bad.10") + " (over the newest"),
              std::string::npos)
        << log.Entries().front().Text;
}

// A file that decodes well but holds impossible values is corrected in memory instead of being set
// aside. The difficulty is lowered to the configured maximum and a negative count is raised to 0,
// while the other progress is left alone.
TEST_F(DataManagerTest, OutOfRangeProgressIsKeptWithOneWarningNamingTheFields) {
    const auto config = RegisterConfig();
    PlayerSaveDataObject record;
    record.CurrentLevel = 14;
    record.CurrentPoints = 900;
    record.DifficultyLevel = 268435449;
    // The second entry has a type number cast from 9. It is expected to come through unchanged
    // with its count of 4, so the correction touches the count of -5 and does not drop entries.
    record.Resources = {{ResourceType::Coins, -5}, {static_cast<ResourceType>(9), 4}};
    Write("pp.dat", EncodedRecord(record));

    LogCapture log;
    DataManager::Init();
    // The other line is the settings file's: there is none in this folder.
    ASSERT_EQ(log.Count("player file"), 1);
    ASSERT_EQ(log.Count("values the game cannot reach"), 1);
    // Searches for the line instead of taking the first entry, so the check does not depend on the
    // order of the two lines.
    const auto entry = std::find_if(log.Entries().begin(), log.Entries().end(), [](const auto& e) {
        return e.Text.find("player file") != std::string::npos;
    });
    const std::string& warning = entry->Text;
    EXPECT_EQ(entry->Level, LogLevel::Warning);
    EXPECT_NE(warning.find("DifficultyLevel (set to 20)"), std::string::npos) << warning;
    EXPECT_NE(warning.find("Resources[0].Count (set to 0)"), std::string::npos) << warning;
    EXPECT_EQ(warning.find("CurrentLevel"), std::string::npos) << warning;

    PlayerSaveDataObject expected = record;
    expected.DifficultyLevel = config->MaxDifficultyLevel;
    expected.Resources = {{ResourceType::Coins, 0}, {static_cast<ResourceType>(9), 4}};
    EXPECT_EQ(*DataManager::PlayerData(), expected);
    // Not damaged: nothing was set aside and the file is the player's own until the next save.
    EXPECT_EQ(Entries(), (Names{"gs.dat", "pp.dat"}));
    // The corrected values reach the disk with this save, so the file now has 20 and a count of 0
    // like the record in memory.
    DataManager::SavePlayerData();
    EXPECT_EQ(FileRecord().DifficultyLevel, 20);
    EXPECT_EQ(FileRecord().Resources, expected.Resources);
}

// Puts a number too large for a double into the base data, the player file and the settings at
// once. Init must get through all three: the base data falls back to a MaxTutorialLevel of 0, and
// the two save files are set aside and replaced.
TEST_F(DataManagerTest, HugeNumbersInEveryFileAreDamageNotAStop) {
    // Both assets are registered by hand because the base data text has to carry the bad number.
    ResourceCatalogue::RegisterAsset<DataConfigAsset>("Data", std::make_shared<DataConfigAsset>());
    ResourceCatalogue::RegisterText("data",
                                    R"({"ResourceAvailableAtNewGame": [], "MaxTutorialLevel": 1e400})");
    std::string json = PlayerSaveDataObject{}.ToJson();
    // As with the player file above, the count must match the searched text, here 20 characters.
    json.replace(json.find("\"DifficultyLevel\": 0"), 20, "\"DifficultyLevel\": 1e400");
    std::string text;
    std::string error;
    ASSERT_TRUE(PlayerFile::Encode(json, SaveSettings::Defaults(), text, error));
    Write("pp.dat", text);
    Write("gs.dat", R"({"EnableMusic": true, "EnableSounds": 1e400, "EnableVibration": true})");

    LogCapture log;
    DataManager::Init();
    ASSERT_NE(DataManager::BaseData(), nullptr);
    EXPECT_EQ(DataManager::BaseData()->MaxTutorialLevel, 0);
    EXPECT_EQ(log.Count("the base data text \"data\" is not valid"), 1);
    EXPECT_EQ(log.Count("the player file is damaged"), 1);
    EXPECT_EQ(log.Count("the settings file is damaged"), 1);
    EXPECT_EQ(Read("gs.dat.bad"), R"({"EnableMusic": true, "EnableSounds": 1e400, "EnableVibration": true})");
    EXPECT_EQ(Read("pp.dat.bad"), text);
    EXPECT_EQ(FileRecord(), *DataManager::PlayerData());
    EXPECT_EQ(*DataManager::GameSettings(), GameSettingsDataObject{});
}

// Start-up removes files named after a save file or one of its .bad copies, followed by .tmp- and
// exactly six characters. Anything else in the folder has to stay.
TEST_F(DataManagerTest, LeftoverTemporariesAreRemovedAtTheNextStart) {
    RegisterConfig();
    DataManager::Init();
    const Names ours = {"gs.dat.tmp-Ab12Cd", "pp.dat.bad.2.tmp-zzzzzz", "pp.dat.tmp-000000",
                        "pp.dat.tmp-x9Y8z7"};
    // Each name misses the pattern in one way: notes and pp.datx are not save files, short has
    // five characters and abcdefg has seven.
    const Names others = {"notes.tmp-abcdef", "pp.dat.tmp-short", "pp.dat.tmp-abcdefg", "pp.datx.tmp-abcdef"};
    for (const std::string& name : ours) {
        Write(name, "half a save");
    }
    for (const std::string& name : others) {
        Write(name, "not ours");
    }
    // The word folder has six letters, so this name does fit the pattern. It stays because it is a
    // directory.
    fs::create_directory(In("pp.dat.tmp-folder"));
    Restart();
    DataManager::Init();
    Names expected = {"gs.dat", "pp.dat", "pp.dat.tmp-folder"};
    expected.insert(expected.end(), others.begin(), others.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(), expected);
}

// The first start cannot decrypt the good save, so it moves it to pp.dat.bad and writes a new file
// under the mistyped password. The second start, back on the defaults, cannot decrypt that new
// file either. It must use another slot, or the original would be lost. The mistyped password has
// the required 15 characters, as otherwise it would be refused and the defaults used.
TEST_F(DataManagerTest, AMistypedPasswordForOneStartLosesNoSavedGame) {
    RegisterConfig();
    PlayerSaveDataObject original;
    original.CurrentLevel = 23;
    original.CurrentPoints = 4100;
    Write("pp.dat", EncodedRecord(original));

    ::setenv(SaveSettings::PasswordVariable, "mistyped-pass15", 1);
    DataManager::Init();
    ::unsetenv(SaveSettings::PasswordVariable);
    Restart();
    DataManager::Init();

    // The second start reads the new file the first one wrote; the original is still on disk.
    EXPECT_EQ(DataManager::PlayerData()->CurrentLevel, 1);
    PlayerSaveDataObject kept;
    std::string error;
    ASSERT_TRUE(PlayerFile::DecodeRecord(Read("pp.dat.bad"), SaveSettings::Defaults(), kept, error)) << error;
    EXPECT_EQ(kept, original);
}

// Whitespace after the Base64 text must not count as damage. The file is also left byte for byte
// as it was, since loading a good record does not write it again.
TEST_F(DataManagerTest, AnEditorsTrailingNewlineKeepsTheProgress) {
    RegisterConfig();
    PlayerSaveDataObject record;
    record.CurrentLevel = 12;
    const std::string text = EncodedRecord(record) + "\n";
    Write("pp.dat", text);

    DataManager::Init();
    EXPECT_EQ(*DataManager::PlayerData(), record);
    EXPECT_EQ(Read("pp.dat"), text);
    EXPECT_FALSE(FileIO::Exists(In("pp.dat.bad")));
}

// The log is not enough for a player, so the damage is also passed on as a notice with the path of
// the copy and the command that shows it. Taking the notices empties the list, which is why the
// second call returns none.
TEST_F(DataManagerTest, AMistypedPasswordTellsThePlayerWhereTheSaveIsKeptAndHowToGetItBack) {
    SaveSettings other = SaveSettings::Defaults();
    other.Password = "MistypedPasswrd";
    std::string text;
    std::string error;
    ASSERT_TRUE(PlayerFile::Encode(PlayerSaveDataObject{}.ToJson(), other, text, error));
    Write("pp.dat", text);
    DataManager::Init();
    const std::vector<std::string> notices = DataManager::TakePlayerNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("could not be read"), std::string::npos) << notices[0];
    EXPECT_NE(notices[0].find("kept as " + In("pp.dat.bad")), std::string::npos) << notices[0];
    EXPECT_NE(notices[0].find("rungway save show --file " + In("pp.dat.bad")), std::string::npos)
        << notices[0];
    EXPECT_TRUE(DataManager::TakePlayerNotices().empty());
}

// Three failed saves in a row give one notice. A save that works ends the series, so the next
// failure is reported again.
TEST_F(DataManagerTest, AFailedSaveIsToldOnceAndTriedAgainAtTheNextSave) {
    DataManager::Init();
    EXPECT_TRUE(DataManager::TakePlayerNotices().empty());
    DataManager::PlayerData()->CurrentLevel = 5;
    for (int i = 0; i < 3; ++i) {
        // The failure is armed anew in each round because it is used up by one write: the save
        // after the loop succeeds without it being cleared. The flush makes sure that this round's
        // write has met it before the next round begins.
        FileIO::SetFailureForTests(FileIO::FailurePoint::Rename);
        DataManager::SavePlayerData();
        SaveWriter::Flush();
    }
    std::vector<std::string> notices = DataManager::TakePlayerNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("could not be saved"), std::string::npos) << notices[0];
    // The next save that works is written, and a later failure is told again.
    DataManager::SavePlayerData();
    SaveWriter::Flush();
    PlayerSaveDataObject written;
    std::string error;
    ASSERT_TRUE(PlayerFile::DecodeRecord(Read("pp.dat"), SaveSettings::Defaults(), written, error)) << error;
    EXPECT_EQ(written.CurrentLevel, 5);
    EXPECT_TRUE(DataManager::TakePlayerNotices().empty());
    FileIO::SetFailureForTests(FileIO::FailurePoint::Write);
    DataManager::SavePlayerData();
    SaveWriter::Flush();
    EXPECT_EQ(DataManager::TakePlayerNotices().size(), 1u);
}

// Files above 1048576 bytes are refused by size. The test file has 35 * 1048576 = 36700160 bytes,
// all of them valid Base64 characters, so only the size check keeps it from the slow decoder. The
// copy must have the full size, which shows that the file was moved whole.
TEST_F(DataManagerTest, AFileFarLargerThanAnySaveIsMovedAsideUnreadAndReplaced) {
    for (const std::string name : {"pp.dat", "gs.dat"}) {
        SCOPED_TRACE(name);
        ClearFolder();
        Restart();
        RegisterConfig();
        // 35 MB of text that would take the decoder half a minute.
        const std::string huge(35u << 20, 'A');
        Write(name, huge);

        LogCapture log;
        DataManager::Init();
        ASSERT_NE(DataManager::PlayerData(), nullptr);
        ASSERT_NE(DataManager::GameSettings(), nullptr);
        EXPECT_EQ(log.Count("is damaged"), 1);
        EXPECT_EQ(log.Count("more than the 1048576"), 1);
        EXPECT_EQ(log.Count("kept as " + In(name) + ".bad"), 1);
        EXPECT_EQ(fs::file_size(In(name + ".bad")), huge.size());
        // The replacement is a normal save again.
        SaveWriter::Flush();
        ASSERT_TRUE(FileIO::Exists(In(name)));
        EXPECT_LT(fs::file_size(In(name)), 4096u);
    }
}

// A file that exists but cannot be read may still hold a good save, so unlike a damaged one it is
// neither moved nor replaced. The game goes on with a record in memory and does not save it.
TEST_F(DataManagerTest, AFileThatCannotBeReadIsNeverWrittenOver) {
    for (const std::string name : {"pp.dat", "gs.dat"}) {
        SCOPED_TRACE(name);
        ClearFolder();
        Restart();
        RegisterConfig();
        // A directory in place of the file makes the read fail for any user, including root, whom
        // file permissions would not stop.
        fs::create_directory(In(name));

        LogCapture log;
        DataManager::Init();
        ASSERT_NE(DataManager::PlayerData(), nullptr);
        ASSERT_NE(DataManager::GameSettings(), nullptr);
        EXPECT_EQ(log.Count("cannot be read"), 1);
        EXPECT_EQ(log.Count("playing on a new one in memory"), 1);
        // Both records are saved in each round, but just one of them has an unreadable file. Its
        // refusal is logged at the first attempt and not repeated.
        for (int i = 0; i < 3; ++i) {
            DataManager::SavePlayerData();
            DataManager::SaveGameSettings();
        }
        EXPECT_TRUE(fs::is_directory(In(name)));
        EXPECT_TRUE(fs::is_empty(In(name)));
        EXPECT_EQ(log.Count("not saving the"), 1);
        EXPECT_EQ(Entries(), (Names{"gs.dat", "pp.dat"}));
    }
}

// The contents are an empty file, JSON cut off before its closing brace, and complete JSON with a
// number where a boolean belongs and one field absent. The settings are not encrypted, so the
// replacement can be compared directly with ToJson.
TEST_F(DataManagerTest, ADamagedSettingsFileIsKeptAsBadAndReplaced) {
    for (const std::string content :
         {"", "{\"EnableMusic\": false", R"({"EnableMusic": 0, "EnableSounds": true})"}) {
        SCOPED_TRACE(content);
        ClearFolder();
        Restart();
        RegisterConfig();
        Write("gs.dat", content);

        LogCapture log;
        DataManager::Init();
        EXPECT_EQ(Read("gs.dat.bad"), content);
        EXPECT_EQ(Read("gs.dat"), GameSettingsDataObject{}.ToJson());
        EXPECT_EQ(*DataManager::GameSettings(), GameSettingsDataObject{});
        EXPECT_EQ(log.Count("the settings file is damaged"), 1);
    }
}

TEST_F(DataManagerTest, AFailedSaveKeepsThePreviousFile) {
    RegisterConfig();
    DataManager::Init();
    DataManager::PlayerData()->CurrentLevel = 5;
    DataManager::SavePlayerData();
    const std::string before = Read("pp.dat");

    // Fails the save once while writing and once while renaming. In both cases the old file must
    // keep its exact bytes and no temporary may remain in the folder.
    for (const FileIO::FailurePoint point : {FileIO::FailurePoint::Write, FileIO::FailurePoint::Rename}) {
        LogCapture log;
        DataManager::PlayerData()->CurrentLevel = 9;
        FileIO::SetFailureForTests(point);
        DataManager::SavePlayerData();
        SaveWriter::Flush();
        EXPECT_EQ(log.Count("the player record was not saved"), 1);
        EXPECT_EQ(Read("pp.dat"), before);
        EXPECT_EQ(FileRecord().CurrentLevel, 5);
        EXPECT_EQ(Entries(), (Names{"gs.dat", "pp.dat"}));
    }
    // The level of 9 stayed in memory through both failures, so an ordinary save is enough to
    // store it.
    DataManager::SavePlayerData();
    EXPECT_EQ(FileRecord().CurrentLevel, 9);
}

// Amounts added with true as the last argument wait for CompleteTransaction. The first save has 50
// + 15 = 65 coins and no CURRENCY entry; after completion the pending 100 and 4 are included,
// giving 165 and 4.
TEST_F(DataManagerTest, TheFileHoldsTheCommittedPurseNeverThePendingAmounts) {
    RegisterConfig({{ResourceType::Coins, 50}});
    DataManager::Init();
    ResourceManager::Init();
    ResourceManager::AddResourceByType(ResourceType::Coins, 15, false);
    ResourceManager::AddResourceByType(ResourceType::Coins, 100, true);
    ResourceManager::AddResourceByType(ResourceType::CURRENCY, 4, true);
    DataManager::SavePlayerData();
    EXPECT_EQ(FileRecord().Resources, (Resources{{ResourceType::Coins, 65}}));

    ResourceManager::CompleteTransaction();
    DataManager::SavePlayerData();
    EXPECT_EQ(FileRecord().Resources, (Resources{{ResourceType::Coins, 165}, {ResourceType::CURRENCY, 4}}));
}

// A password needs 15 characters, a salt and an IV 16. One bad variable makes FromEnvironment
// return the full defaults. The last case has the right length but contains a tab, which is not
// printable.
TEST_F(DataManagerTest, SettingsOfTheWrongLengthAreRefusedWithoutShowingThem) {
    struct Case {
        const char* Variable;
        const char* Value;
        const char* Length;
    };
    const std::vector<Case> cases = {
        {SaveSettings::PasswordVariable, "fourteen-chars", "15"},
        {SaveSettings::PasswordVariable, "sixteen-chars-xx", "15"},
        {SaveSettings::SaltVariable, "fifteen-chars-x", "16"},
        {SaveSettings::IvVariable, "seventeen-chars-x", "16"},
        {SaveSettings::IvVariable, "sixteen\tchars-xx", "16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Value);
        ::setenv(c.Variable, c.Value, 1);
        LogCapture log;
        EXPECT_EQ(SaveSettings::FromEnvironment(), SaveSettings::Defaults());
        ASSERT_EQ(log.Entries().size(), 1u);
        const LogCapture::Entry& entry = log.Entries().front();
        EXPECT_EQ(entry.Level, LogLevel::Error);
        EXPECT_NE(entry.Text.find(c.Variable), std::string::npos) << entry.Text;
        EXPECT_NE(entry.Text.find(std::string("exactly ") + c.Length + " printable"), std::string::npos)
            << entry.Text;
        // The message names the variable and the rule but must not contain the value, since logs
        // are often passed on.
        EXPECT_EQ(entry.Text.find(c.Value), std::string::npos) << entry.Text;
        ::unsetenv(c.Variable);
    }
}

TEST_F(DataManagerTest, SettingsFromTheEnvironmentProtectTheFile) {
    const SaveSettings chosen{"env-password-15", "env-salt-sixteen", "env-iv-of-16-chr"};
    ::setenv(SaveSettings::PasswordVariable, chosen.Password.c_str(), 1);
    ::setenv(SaveSettings::SaltVariable, chosen.Salt.c_str(), 1);
    ::setenv(SaveSettings::IvVariable, chosen.Iv.c_str(), 1);
    EXPECT_EQ(SaveSettings::FromEnvironment(), chosen);

    RegisterConfig();
    DataManager::Init();
    PlayerSaveDataObject record;
    std::string error;
    // Decoding with the defaults has to fail; if it worked, Init would have ignored the
    // environment.
    EXPECT_FALSE(PlayerFile::DecodeRecord(Read("pp.dat"), SaveSettings::Defaults(), record, error));
    EXPECT_EQ(FileRecord(chosen), *DataManager::PlayerData());
}

// Compares the reader with a file encrypted by another program, so a mistake made alike in the
// game's encoder and decoder would still show. The file must be accepted without a log line and
// left unchanged.
TEST_F(DataManagerTest, AFileMadeByOpensslIsRead) {
    const ReadResult fixture = FileIO::ReadAllText(RUNGWAY_FIXTURES_DIR "/save/pp.dat");
    const ReadResult json = FileIO::ReadAllText(RUNGWAY_FIXTURES_DIR "/save/record.json");
    ASSERT_EQ(fixture.Status, ReadResult::Status::Ok) << fixture.Error;
    ASSERT_EQ(json.Status, ReadResult::Status::Ok) << json.Error;
    PlayerSaveDataObject expected;
    std::string error;
    ASSERT_TRUE(PlayerSaveDataObject::Parse(json.Text, expected, error)) << error;
    RegisterConfig();
    Write("pp.dat", fixture.Text);

    LogCapture log;
    DataManager::Init();
    EXPECT_EQ(*DataManager::PlayerData(), expected);
    EXPECT_EQ(DataManager::PlayerData()->CurrentLevel, 17);
    EXPECT_EQ(DataManager::PlayerData()->Resources,
              (Resources{{ResourceType::Coins, 345}, {ResourceType::CURRENCY, 7}}));
    EXPECT_EQ(Read("pp.dat"), fixture.Text);
    EXPECT_EQ(log.Count("player file"), 0);
}

// Gives two lower-case digits per byte, so 'A' (0x41) becomes 41. Settings can then go on a
// command line whatever characters they contain. The loop variable is unsigned because a negative
// char would index before the digits.
std::string Hex(const std::string& text) {
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (const unsigned char c : text) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

// Runs a fixed command line; its output, or nullopt when it fails.
std::optional<std::string> RunCommand(const std::string& command) {
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        return std::nullopt;
    }
    std::string output;
    char buffer[256];
    size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        output.append(buffer, read);
    }
    // pclose waits for the command and returns its status, so output that came before a failure is
    // discarded. The pipe was read to its end first, as closing it early could kill a command that
    // is still writing.
    return ::pclose(pipe) == 0 ? std::optional(output) : std::nullopt;
}

// The other direction: openssl has to recover the record from a file the game wrote. The steps are
// to derive the key from password and salt with PBKDF2, decode the Base64, then decrypt with
// AES-128 in CBC mode.
TEST_F(DataManagerTest, OpensslDecryptsAFileTheGameWrote) {
    RegisterConfig({{ResourceType::Coins, 50}});
    DataManager::Init();
    DataManager::PlayerData()->CurrentPoints = 123456;
    DataManager::PlayerData()->IsPreviewGameLose = true;
    DataManager::SavePlayerData();
    // Another program reads the file: it must be on disk first.
    SaveWriter::Flush();

    const SaveSettings settings = SaveSettings::Defaults();
    std::optional<std::string> key =
        RunCommand("openssl kdf -keylen 16 -kdfopt digest:SHA1 -kdfopt hexpass:" + Hex(settings.Password) +
                   " -kdfopt hexsalt:" + Hex(settings.Salt) + " -kdfopt iter:1000 PBKDF2");
    ASSERT_TRUE(key) << "openssl kdf failed";
    // openssl prints the key as byte pairs with colons between them, while -K wants plain digits.
    // The 16 bytes must leave 32 digits.
    std::erase_if(*key, [](char c) { return c == ':' || c == '\n'; });
    ASSERT_EQ(key->size(), 32u) << *key;
    ASSERT_TRUE(RunCommand("base64 -d '" + In("pp.dat") + "' > '" + In("cipher") + "'"));
    ASSERT_TRUE(RunCommand("openssl enc -d -aes-128-cbc -nopad -K " + *key + " -iv " + Hex(settings.Iv) +
                           " -in '" + In("cipher") + "' -out '" + In("plain") + "'"));

    std::string plain = Read("plain");
    const std::string json = DataManager::PlayerData()->ToJson();
    // The text is filled with zero bytes up to a whole block, which is why openssl runs with
    // -nopad. For example 100 bytes become 112, and 96 stay 96 with no extra block.
    ASSERT_EQ(plain.size(), (json.size() + 15) / 16 * 16);
    EXPECT_EQ(plain.substr(json.size()), std::string(plain.size() - json.size(), '\0'));
    plain.resize(json.size());
    EXPECT_EQ(plain, json);
}

}  // namespace
