/*
 * Checks how level results move the difficulty, how the difficulty sets the size of a level, and
 * which of these changes are saved. Results are sent as messages over TARV to a DifficultyManager
 * living in a headless scene, while its static functions are called directly. The tests then look
 * at the static player record, often after Reload has replaced it with the saved one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bus/TARV.h"
#include "game/DataManager.h"
#include "game/DifficultyManager.h"
#include "game/GameUtils.h"
#include "messages/FlowMessages.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Log.h"
#include "platform/scene/ResourceCatalogue.h"
#include "platform/scene/Scene.h"
#include "tests/support/BaseData.h"
#include "tests/support/SaveFolder.h"

namespace {

using Assets::Scripts::Manager::DifficultyManager;
using namespace Assets::Scripts::Interfaces;

// A first run with config as the configuration asset. Reload reads the records back as a new run
// would, so what it shows was saved. Every save must succeed: no error line is expected.
class DifficultyTest : public SaveFolderTest {
protected:
    // The records must exist before the manager is created, so Reload comes first. The base
    // fixture has to prepare the save folder before either.
    void SetUp() override {
        SaveFolderTest::SetUp();
        test_data::RegisterBaseData(3);
        Reload();
        manager = &scene.CreateObject("DifficultyManager").AddComponent<DifficultyManager>();
    }
    void TearDown() override {
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
        SaveFolderTest::TearDown();
    }

    // Registers a copy of config, so a change to config has no effect until the next Reload.
    // Nothing is saved here: changes made only in memory are lost, and references from Record must
    // not be kept across the call.
    void Reload() {
        ResourceCatalogue::RegisterAsset<DataConfigAsset>("Data", std::make_shared<DataConfigAsset>(config));
        DataManager::Reset();
        DataManager::Init();
    }
    static PlayerSaveDataObject& Record() { return *DataManager::PlayerData(); }

    LogCapture log;
    DataConfigAsset config;
    // Must stay above loop, which is constructed from it.
    Scene scene;
    HeadlessLoop loop{scene};
    DifficultyManager* manager = nullptr;
};

// One difficulty level adds 8 columns and 5 cells, and the columns are then held within the cap.
// At level 5 that is 60 + 40 = 100 columns, cut to 80, and 80 + 25 = 105 cells. The bots in the
// table equal columns / 4 - 1 in whole numbers: 68 gives 16, and 3 gives -1, which is not raised
// to 0.
TEST_F(DifficultyTest, LevelSizeFollowsTheDifficultyWithinTheColumnCap) {
    struct Case {
        int Level;
        int BaseWidth;
        CommonUtils::MinMax Cap;
        int Columns, Cells, Bots;
    };
    const CommonUtils::MinMax wide{0, 1000};
    const Case cases[] = {
        {0, 60, wide, 60, 80, 14},      {1, 60, wide, 68, 85, 16}, {5, 60, {60, 80}, 80, 105, 19},
        {0, 60, {64, 100}, 64, 80, 15}, {0, 4, wide, 4, 80, 0},    {0, 3, wide, 3, 80, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("difficulty " + std::to_string(c.Level) + ", base width " + std::to_string(c.BaseWidth));
        config.BaseCylinderWidth = c.BaseWidth;
        config.LadderWidthCap = c.Cap;
        Reload();
        DifficultyManager::SetDifficultyLevel(c.Level);
        DifficultyManager::RecalculateGameDifficulty();
        EXPECT_EQ(Record().LadderCount, c.Columns);
        EXPECT_EQ(Record().LadderHeightSegments, c.Cells);
        EXPECT_EQ(Record().BotsCount, c.Bots);
        EXPECT_EQ(GameUtils::LadderCountInRow(), c.Cells);
    }
    // The recomputation changes the record in memory only; nothing saved it since it began.
    Reload();
    EXPECT_EQ(Record().LadderCount, 0);
}

TEST_F(DifficultyTest, SettingTheLevelStoresAtLeastZeroAndSaves) {
    const int cases[][2] = {{4, 4}, {-3, 0}, {7, 7}};
    for (const auto& [value, stored] : cases) {
        DifficultyManager::SetDifficultyLevel(value);
        // Reading back from disk shows that setting the level saves it without a separate call.
        Reload();
        EXPECT_EQ(DifficultyManager::DifficultyLevel(), stored) << "set " << value;
    }
}

TEST_F(DifficultyTest, TheLevelNeverGoesAboveTheConfiguredCap) {
    config.MaxDifficultyLevel = 3;
    Reload();
    DifficultyManager::SetDifficultyLevel(2);
    // Four wins from level 2 would reach 6 without the cap. The argument false means the level was
    // not lost.
    for (int win = 0; win < 4; ++win) {
        TARV::Emit(std::make_shared<LevelResult_Message>(false));
    }
    Reload();
    EXPECT_EQ(Record().DifficultyLevel, 3);
    DifficultyManager::SetDifficultyLevel(268435449);
    EXPECT_EQ(Record().DifficultyLevel, 3);
    // A record changed in memory past the cap still sizes the level at the cap.
    Record().DifficultyLevel = 268435449;
    DifficultyManager::RecalculateGameDifficulty();
    EXPECT_EQ(Record().LadderHeightSegments, config.BaseCylinderHeight + 3 * config.CylinderHeightStep);
    EXPECT_EQ(DifficultyManager::MaxDifficultyLevel(), 3);
}

// A win adds a level and clears the loss flag. A first loss only sets the flag; a loss while it is
// set takes one level off, but not below 0. So win, loss, loss from 0 gives 1, 1, 0.
TEST_F(DifficultyTest, ResultsMoveTheLevelAndEveryChangeIsSaved) {
    struct Step {
        bool IsLose;
        int Level;
        bool LossFlag;
    };
    struct Case {
        const char* What;
        int StartLevel;
        bool StartLossFlag;
        std::vector<Step> Steps;
    };
    const Case cases[] = {
        {"win, loss, loss", 0, false, {{false, 1, false}, {true, 1, true}, {true, 0, true}}},
        {"losses from 0 never go below it", 0, false, {{true, 0, true}, {true, 0, true}, {true, 0, true}}},
        {"a win after a loss clears the flag", 2, true, {{false, 3, false}, {true, 3, true}}},
        {"each loss after a loss steps down", 3, true, {{true, 2, true}, {true, 1, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Record().DifficultyLevel = c.StartLevel;
        Record().IsPreviewGameLose = c.StartLossFlag;
        DataManager::SavePlayerData();
        for (const Step& step : c.Steps) {
            TARV::Emit(std::make_shared<LevelResult_Message>(step.IsLose));
            // Reloading between results means the next one works from the saved level and flag, so
            // a change that was not saved would spoil the following step.
            Reload();
            EXPECT_EQ(Record().DifficultyLevel, step.Level);
            EXPECT_EQ(Record().IsPreviewGameLose, step.LossFlag);
        }
    }
}

TEST_F(DifficultyTest, OnlyALevelResultMessageCountsAndOnlyWhileTheManagerLives) {
    // The right event with the wrong message type, and then with no message, must both leave the
    // level at 0.
    TARV::Emit(TARV::Events::LevelResult, std::make_shared<GamePause_Message>(false));
    TARV::Emit(TARV::Events::LevelResult);
    EXPECT_EQ(DifficultyManager::DifficultyLevel(), 0);

    TARV::Emit(std::make_shared<LevelResult_Message>(false));
    EXPECT_EQ(DifficultyManager::DifficultyLevel(), 1);

    scene.Destroy(manager->GetObject());
    // Runs a frame after the destroy request before the last result is sent, which must then find
    // no listener and leave the level at 1.
    loop.Step();
    TARV::Emit(std::make_shared<LevelResult_Message>(false));
    EXPECT_EQ(DifficultyManager::DifficultyLevel(), 1);
}

}  // namespace
