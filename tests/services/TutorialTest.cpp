/*
 * Checks the tutorial questions and the stage counter against a player record that the tests set
 * by hand. Load registers base data and starts DataManager anew; the tests then change the record
 * in place and ask TutorialManager about it. DataManager's state is shared by the whole process,
 * so a case has to call Load before it changes the record.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/DataManager.h"
#include "platform/core/Log.h"
#include "platform/scene/ResourceCatalogue.h"
#include "services/TutorialManager.h"
#include "tests/support/BaseData.h"
#include "tests/support/SaveFolder.h"

namespace {

using Assets::Scripts::Utils::TutorialManager;

// A new player on a first run; Load reads the records back as a new run would.
class TutorialTest : public SaveFolderTest {
protected:
    void SetUp() override {
        SaveFolderTest::SetUp();
        ResourceCatalogue::RegisterAsset<DataConfigAsset>("Data", std::make_shared<DataConfigAsset>());
        Load(3);
    }

    // Registration comes before Reset and Init, so that the records are built with the new maximum
    // in place.
    static void Load(int maxTutorialLevel) {
        test_data::RegisterBaseData(maxTutorialLevel);
        DataManager::Reset();
        DataManager::Init();
    }
    static PlayerSaveDataObject& Record() { return *DataManager::PlayerData(); }

    LogCapture log;
};

TEST_F(TutorialTest, IsTutorialUpToTheMaxTutorialLevel) {
    struct Case {
        int Level, Max;
        bool Expected;
    };
    // The maximum itself still counts as tutorial: level 3 of 3 passes and 4 does not, while a
    // maximum of -1 rules out even level 0.
    const Case cases[] = {{3, 3, true}, {4, 3, false}, {0, 3, true}, {0, 0, true}, {0, -1, false}};
    for (const Case& c : cases) {
        Load(c.Max);
        Record().TutorialLevel = c.Level;
        EXPECT_EQ(TutorialManager::IsTutorial(), c.Expected) << "level " << c.Level << ", max " << c.Max;
    }
}

TEST_F(TutorialTest, StagesAdvanceOnlyAtTutorialLevelZeroAndAreNotSaved) {
    ASSERT_EQ(Record().TutorialLevel, 0);
    EXPECT_TRUE(TutorialManager::IsTutorialForCurrentMiniGame());
    for (int stage = 1; stage <= 3; ++stage) {
        EXPECT_TRUE(TutorialManager::NextTutorialStage());
        EXPECT_EQ(Record().TutorialStage, stage);
    }
    // A copy, not a reference, or the comparison below would hold whatever StartTutorialStage
    // changed.
    const PlayerSaveDataObject before = Record();
    TutorialManager::StartTutorialStage(Vector3(1, 2, 3));
    EXPECT_EQ(Record(), before);

    Load(3);
    EXPECT_EQ(Record().TutorialStage, 0);

    Record().TutorialLevel = 1;
    EXPECT_FALSE(TutorialManager::IsTutorialForCurrentMiniGame());
    EXPECT_FALSE(TutorialManager::NextTutorialStage());
    EXPECT_EQ(Record().TutorialStage, 0);
}

TEST_F(TutorialTest, WithoutLoadedRecordsEveryAnswerIsFalse) {
    DataManager::Reset();
    EXPECT_FALSE(TutorialManager::IsTutorial());
    EXPECT_FALSE(TutorialManager::IsTutorialForCurrentMiniGame());
    EXPECT_FALSE(TutorialManager::NextTutorialStage());
}

}  // namespace
