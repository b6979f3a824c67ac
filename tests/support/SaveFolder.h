#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bus/LogSystem.h"
#include "bus/TARV.h"
#include "game/DataConfigAsset.h"
#include "game/DataManager.h"
#include "game/SaveSettings.h"
#include "outcome/ResourceManager.h"
#include "platform/scene/ResourceCatalogue.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileIO.h"
#include "platform/storage/SaveWriter.h"
#include "tests/support/BaseData.h"
#include "utils/StringTable.h"

// Each test runs in a fresh data folder from mkdtemp, with the built-in save settings and every
// process-wide store reset, so it starts as a first run of the game.
class SaveFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetStores();
        std::string pattern = std::filesystem::path(::testing::TempDir()) / "rungway-save-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        _root = pattern;
        std::string error;
        ASSERT_TRUE(DataFolder::Set(_root, &error)) << error;
    }

    void TearDown() override {
        ResetStores();
        std::error_code ignored;
        std::filesystem::remove_all(_root, ignored);
    }

    static void ResetStores() {
        for (const char* variable :
             {SaveSettings::PasswordVariable, SaveSettings::SaltVariable, SaveSettings::IvVariable}) {
            ::unsetenv(variable);
        }
        SaveWriter::Reset();
        FileIO::SetFailureForTests(FileIO::FailurePoint::None);
        DataManager::Reset();
        Assets::Scripts::Manager::ResourceManager::Reset();
        ResourceCatalogue::Reset();
        TARV::Reset();
        LogSystem::Reset();
        DataFolder::Reset();
        StringTable::Reset();
    }

    // A configuration asset whose values differ from the built-in defaults.
    static std::shared_ptr<DataConfigAsset> RegisterConfig(std::vector<PlayerResourceType> start = {}) {
        auto config = std::make_shared<DataConfigAsset>();
        config->BaseLadderCapacity = 13;
        config->StartPlayerRating = 4200;
        config->StartResources = std::move(start);
        return test_data::RegisterGameData(2, config);
    }

    std::string In(const std::string& name) const { return _root + "/" + name; }

    // Waits for the saves on their way first.
    std::string Read(const std::string& name) const {
        SaveWriter::Flush();
        const ReadResult read = FileIO::ReadAllText(In(name));
        EXPECT_EQ(read.Status, ReadResult::Status::Ok) << read.Error;
        return read.Text;
    }

    // After the saves on their way, which would otherwise land on top.
    void Write(const std::string& name, const std::string& text) const {
        SaveWriter::Flush();
        std::string error;
        ASSERT_TRUE(FileIO::WriteAllTextAtomic(In(name), text, &error)) << error;
    }

    std::string _root;
};
