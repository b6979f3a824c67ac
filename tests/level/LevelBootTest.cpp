/*
 * Runs the level generator inside the fully booted game and checks the tower it makes from the
 * shipped configuration. The fixture looks the generator up in the booted scene, then steps the
 * game loop until the log reports a finished level, so the checks read a completed grid. One test
 * covers the first level; the other raises the difficulty, restarts and expects a tower of the new
 * size.
 */
#include <memory>
#include <string>

#include "bus/TarvWrapper.h"
#include "content/GameContent.h"
#include "game/DifficultyManager.h"
#include "game/GameManager.h"
#include "level/LadderTrigger.h"
#include "messages/Messages.h"
#include "platform/core/Time.h"
#include "platform/device/Notifications.h"
#include "platform/device/Progression.h"
#include "services/AudioData.h"
#include "tests/level/LevelTestSupport.h"
#include "tests/support/BootedGame.h"

using namespace Assets::Scripts::Interfaces;

namespace {

using Assets::Scripts::Manager::DifficultyManager;
using Assets::Scripts::Utils::TarvWrapper;

// The whole game booted headless from the shipped content, as `rungway --headless` runs it.
class LevelBootTest : public BootedGameTest {
protected:
    void SetUp() override {
        BootedGameTest::SetUp();
        generator = scene->FindObjectOfType<LevelGenerator>();
    }

    // Frames until the count of "level ready" lines grows (at most ten seconds).
    void RunUntilReady() {
        // Counting from the lines already logged lets a second call in the same test wait for a
        // new build instead of passing on the first one's line.
        const int before = log.Count("level ready");
        for (int frame = 0; frame < 300 && log.Count("level ready") == before; ++frame) {
            loop->Step();
        }
        ASSERT_GT(log.Count("level ready"), before) << "the level was never completed";
    }

    LogCapture log;
    LevelGenerator* generator = nullptr;
};

TEST_F(LevelBootTest, LoadingBuildsTheLevelAndLogsItsSize) {
    ASSERT_NE(generator, nullptr);
    RunUntilReady();
    // Difficulty 0 with the shipped configuration: 60 columns of 80 cells.
    ASSERT_EQ(generator->Width(), 60);
    ASSERT_EQ(generator->Height(), 80);
    const std::string size =
        "60 columns x 80 cells, " + std::to_string(generator->LadderCellCount()) + " ladder cells, ";
    // The "level built" line comes before pickups are placed and so reports 0; the "level ready"
    // line carries the final count.
    EXPECT_EQ(log.Count("level built: " + size + "0 pickups"), 1);
    EXPECT_EQ(log.Count("level ready: " + size + std::to_string(generator->PickupCount()) + " pickups"), 1);
    EXPECT_GT(generator->PickupCount(), 100);
    EXPECT_TRUE(generator->Cylinder);
    EXPECT_NEAR(generator->Cylinder->CapPosition().y, 40.0f, 1e-3f);
    // The shipped safe zones: the bottom rows and the top rows are ladders in every column.
    for (int x = 0; x < 60; ++x) {
        // The start zone includes its own index, so a value of 2 covers rows 0, 1 and 2, while an
        // end zone of 3 covers just 77 to 79.
        for (int y = 0; y <= DataManager::BaseDataSO()->StartLadderSafeZone; ++y) {
            ASSERT_EQ(generator->GetElement({x, y}).Cell, Cell::Ladder) << x << ", " << y;
        }
        for (int y = 80 - DataManager::BaseDataSO()->EndLadderSafeZone; y < 80; ++y) {
            ASSERT_EQ(generator->GetElement({x, y}).Cell, Cell::Ladder) << x << ", " << y;
        }
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(LevelBootTest, ARestartRebuildsTheTowerAtTheNewSize) {
    RunUntilReady();
    DifficultyManager::SetDifficultyLevel(1);
    TARV::Emit(TARV::Events::StartGame_ButtonClicked);
    TARV::Emit(std::make_shared<RestartGame_Message>(true));
    RunUntilReady();
    // Destroyed objects leave at the end of a frame, so this extra step keeps old columns out of
    // the counts below.
    loop->Step();
    ASSERT_EQ(generator->Width(), 68);
    ASSERT_EQ(generator->Height(), 85);
    EXPECT_EQ(generator->GetTransform().ChildCount(), 68);
    EXPECT_EQ(scene->FindObjectsOfType<Ladder>(true).size(), 68u);
    for (const LadderTrigger* pickup : scene->FindObjectsOfType<LadderTrigger>(true)) {
        EXPECT_EQ(&pickup->GetTransform().Parent()->GetObject(),
                  &generator->LadderParentList[static_cast<std::size_t>(pickup->Position.x)]->GetObject());
    }
    // Each cell is half a unit high: 85 * 0.5 = 42.5.
    EXPECT_NEAR(generator->Cylinder->CapPosition().y, 42.5f, 1e-3f);
    EXPECT_EQ(log.Count("level built: 68 columns x 85 cells"), 1);
}

}  // namespace
