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
#include "tests/game/SaveTestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using Assets::Scripts::Manager::ResourceManager;
using Resources = std::vector<PlayerResourceType>;

class DataManagerTest : public SaveFolderTest {
protected:
    PlayerSaveDataObject FileRecord(const SaveSettings& settings = SaveSettings::Defaults()) const {
        PlayerSaveDataObject record;
        std::string error;
        EXPECT_TRUE(PlayerFile::DecodeRecord(Read("pp.dat"), settings, record, error)) << error;
        return record;
    }

    std::string EncodedRecord(const PlayerSaveDataObject& record) const {
        std::string text;
        std::string error;
        EXPECT_TRUE(PlayerFile::Encode(record.ToJson(), SaveSettings::Defaults(), text, error)) << error;
        return text;
    }

    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(_root)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // As a new process would start: no records, same data folder and catalogue content.
    void Restart() {
        DataManager::Reset();
        ResourceManager::Reset();
    }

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
    EXPECT_EQ(settings, (GameSettingsDataObject{true, true, true}));
    ASSERT_NE(DataManager::GameSettings(), nullptr);
    EXPECT_EQ(*DataManager::GameSettings(), settings);

    ASSERT_NE(DataManager::BaseData(), nullptr);
    EXPECT_EQ(DataManager::BaseData()->MaxTutorialLevel, 2);
    EXPECT_EQ(Entries(), (Names{"gs.dat", "pp.dat"}));
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    EXPECT_EQ(log.Count("there is no player file at " + In("pp.dat")), 1);
    EXPECT_EQ(log.Count("there is no settings file at " + In("gs.dat")), 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(DataManagerTest, TheShippedBaseDataIsAValidRecord) {
    const ReadResult read = FileIO::ReadAllText(RUNGWAY_ASSETS_DIR "/data.json");
    ASSERT_EQ(read.Status, ReadResult::Status::Ok) << read.Error;
    BaseDataObject data;
    std::string error;
    ASSERT_TRUE(BaseDataObject::Parse(read.Text, data, error)) << error;
    EXPECT_GE(data.MaxTutorialLevel, 0);
}

TEST_F(DataManagerTest, WithoutTheConfigurationANewRecordTakesTheDefaultsAndSaysSoOnce) {
    ResourceCatalogue::RegisterText("data", R"({"ResourceAvailableAtNewGame": [], "MaxTutorialLevel": 0})");
    LogCapture log;
    DataManager::Init();
    EXPECT_EQ(DataManager::BaseDataSO(), nullptr);
    EXPECT_EQ(DataManager::PlayerData()->CurrentMaxLadders, 9);
    EXPECT_EQ(DataManager::PlayerData()->CurrentRating, 0);

    fs::remove(In("pp.dat"));
    DataManager::Init();
    EXPECT_EQ(log.Count("configuration asset \"Data\" is not in the resource catalogue"), 1);
}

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
    ResourceManager::AddResourceByType(ResourceType::Coins, 70, false);
    DataManager::SavePlayerData();
    const PlayerSaveDataObject saved = record;
    DataManager::GameSettings()->EnableMusic = false;
    DataManager::SaveGameSettings();

    Restart();
    LogCapture log;
    DataManager::Init();
    EXPECT_EQ(*DataManager::PlayerData(), saved);
    EXPECT_EQ(DataManager::PlayerData()->Resources, (Resources{{ResourceType::Coins, 70}}));
    EXPECT_FALSE(DataManager::GameSettings()->EnableMusic);
    EXPECT_EQ(log.Entries().size(), 0u);
}

TEST_F(DataManagerTest, ADamagedPlayerFileIsKeptBesideEarlierCopiesAndReplacedByANewRecord) {
    SaveSettings other = SaveSettings::Defaults();
    other.Password = "another-pass-15";
    std::string otherSettings;
    std::string error;
    ASSERT_TRUE(PlayerFile::Encode(PlayerSaveDataObject{}.ToJson(), other, otherSettings, error));
    std::string notARecord;
    ASSERT_TRUE(PlayerFile::Encode(R"({"secret": 1})", SaveSettings::Defaults(), notARecord, error));
    std::string nulInside;
    ASSERT_TRUE(PlayerFile::Encode("{}\0{}"s, SaveSettings::Defaults(), nulInside, error));

    struct Case {
        const char* Name;
        std::string Content;
        const char* Cause;
    };
    const std::vector<Case> cases = {
        {"empty", "", "the file is empty"},
        {"not Base64", "not base64 at all", "not Base64"},
        {"part of a block", Base64Encode(std::vector<uint8_t>(20, 7)),
         "not a whole number of 16-byte blocks"},
        {"other settings", otherSettings, "the decrypted file is not"},
        {"NUL inside", nulInside, "NUL character inside"},
        {"not a record", notARecord, "not a player record"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ClearFolder();
        Restart();
        RegisterConfig();
        Write("pp.dat", c.Content);
        Write("pp.dat.bad", "an older damaged file");

        LogCapture log;
        DataManager::Init();
        EXPECT_EQ(Read("pp.dat.bad"), "an older damaged file");
        EXPECT_EQ(Read("pp.dat.bad.2"), c.Content);
        EXPECT_EQ(FileRecord(), *DataManager::PlayerData());
        EXPECT_EQ(DataManager::PlayerData()->CurrentMaxLadders, 13);
        ASSERT_EQ(log.Count("player file"), 1);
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

TEST_F(DataManagerTest, AFileThatCannotBeReadIsNeverWrittenOver) {
    for (const std::string name : {"pp.dat", "gs.dat"}) {
        SCOPED_TRACE(name);
        ClearFolder();
        Restart();
        RegisterConfig();
        fs::create_directory(In(name));

        LogCapture log;
        DataManager::Init();
        ASSERT_NE(DataManager::PlayerData(), nullptr);
        ASSERT_NE(DataManager::GameSettings(), nullptr);
        EXPECT_EQ(log.Count("cannot be read"), 1);
        EXPECT_EQ(log.Count("playing on a new one in memory"), 1);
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

    for (const FileIO::FailurePoint point : {FileIO::FailurePoint::Write, FileIO::FailurePoint::Rename}) {
        LogCapture log;
        DataManager::PlayerData()->CurrentLevel = 9;
        FileIO::SetFailureForTests(point);
        DataManager::SavePlayerData();
        EXPECT_EQ(log.Count("the player record was not saved"), 1);
        EXPECT_EQ(Read("pp.dat"), before);
        EXPECT_EQ(FileRecord().CurrentLevel, 5);
        EXPECT_EQ(Entries(), (Names{"gs.dat", "pp.dat"}));
    }
    DataManager::SavePlayerData();
    EXPECT_EQ(FileRecord().CurrentLevel, 9);
}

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
    EXPECT_FALSE(PlayerFile::DecodeRecord(Read("pp.dat"), SaveSettings::Defaults(), record, error));
    EXPECT_EQ(FileRecord(chosen), *DataManager::PlayerData());
}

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
    return ::pclose(pipe) == 0 ? std::optional(output) : std::nullopt;
}

TEST_F(DataManagerTest, OpensslDecryptsAFileTheGameWrote) {
    RegisterConfig({{ResourceType::Coins, 50}});
    DataManager::Init();
    DataManager::PlayerData()->CurrentPoints = 123456;
    DataManager::PlayerData()->IsPreviewGameLose = true;
    DataManager::SavePlayerData();

    const SaveSettings settings = SaveSettings::Defaults();
    std::optional<std::string> key =
        RunCommand("openssl kdf -keylen 16 -kdfopt digest:SHA1 -kdfopt hexpass:" + Hex(settings.Password) +
                   " -kdfopt hexsalt:" + Hex(settings.Salt) + " -kdfopt iter:1000 PBKDF2");
    ASSERT_TRUE(key) << "openssl kdf failed";
    std::erase_if(*key, [](char c) { return c == ':' || c == '\n'; });
    ASSERT_EQ(key->size(), 32u) << *key;
    ASSERT_TRUE(RunCommand("base64 -d '" + In("pp.dat") + "' > '" + In("cipher") + "'"));
    ASSERT_TRUE(RunCommand("openssl enc -d -aes-128-cbc -nopad -K " + *key + " -iv " + Hex(settings.Iv) +
                           " -in '" + In("cipher") + "' -out '" + In("plain") + "'"));

    std::string plain = Read("plain");
    const std::string json = DataManager::PlayerData()->ToJson();
    ASSERT_EQ(plain.size(), (json.size() + 15) / 16 * 16);
    EXPECT_EQ(plain.substr(json.size()), std::string(plain.size() - json.size(), '\0'));
    plain.resize(json.size());
    EXPECT_EQ(plain, json);
}

}  // namespace
