/*
 * Plays a long race in a real window and compares the resident memory of this process early and
 * late in it. The fixture resets shared static state, then starts the window, boots the game and
 * runs it until it is ready. The test starts the race by emitting the start button's event,
 * measures after 300 frames, and measures again after 2700 more.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "bus/TARV.h"
#include "characters/LadderMove.h"
#include "game/GameManager.h"
#include "level/LevelGenerator.h"
#include "platform/core/Time.h"
#include "platform/device/Notifications.h"
#include "platform/device/Progression.h"
#include "platform/scene/Scene.h"
#include "services/AudioData.h"
#include "tests/game/SaveTestSupport.h"
#include "tests/support/WindowedGame.h"

namespace {

// Resident memory of this process in bytes; 0 when /proc cannot say.
long ResidentBytes() {
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        // The first two numbers in statm are the total and the resident size, both in pages. With
        // pages of 4096 bytes, 1000 resident pages come to 4096000 bytes.
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(statm);
    }
    return resident * ::sysconf(_SC_PAGESIZE);
}

class WindowMemoryTest : public SaveFolderTest {
protected:
    void SetUp() override {
        SaveFolderTest::SetUp();
        Time::Reset();
        GameManager::GamePause = false;
        AudioData::Reset();
        Notifications::Reset();
        Progression::Reset();
        std::string why;
        // A skip here returns from SetUp and keeps the test body from running, but TearDown is
        // still called.
        if (!game.Start(why)) {
            GTEST_SKIP() << "no OpenGL ES 3 window here: " << why;
        }
        ASSERT_TRUE(game.Boot(RUNGWAY_ASSETS_DIR));
        ASSERT_TRUE(game.RunUntilReady());
    }
    void TearDown() override {
        AudioData::Reset();
        Notifications::Reset();
        Progression::Reset();
        Time::Reset();
        SaveFolderTest::TearDown();
    }

    WindowedGame game;
};

// Every presented frame is drawn before long, whatever the video driver: the offscreen one swaps
// without waiting, and frames it never finished used to pile up in memory.
TEST_F(WindowMemoryTest, ResidentMemoryStaysFlatThroughALongRaceAtDifficultyTen) {
    const char* driver = SDL_GetCurrentVideoDriver();
    RecordProperty("video_driver", driver ? driver : "?");
    ASSERT_TRUE(game.ToDifficulty(10));
    ASSERT_GT(game.GetScene().FindObjectOfType<LevelGenerator>()->Width(), 60);
    TARV::Emit(TARV::Events::StartGame_ButtonClicked);
    game.Frames(300);
    bool racing = false;
    // The race counts as started once one of the movers in the scene is the player's.
    for (LadderMove* move : game.GetScene().FindObjectsOfType<LadderMove>()) {
        racing = racing || move->IsPlayer;
    }
    ASSERT_TRUE(racing) << "the race should have started within 300 frames";
    // Measuring after the first 300 frames keeps the memory taken by loading and by the start of
    // the race out of the growth.
    const long early = ResidentBytes();
    ASSERT_GT(early, 0);
    game.Frames(2700);
    const long late = ResidentBytes();
    RecordProperty("rss_after_300_frames_kb", std::to_string(early / 1024));
    RecordProperty("rss_after_3000_frames_kb", std::to_string(late / 1024));
    std::printf("resident after 300 frames: %ld KiB, after 3000: %ld KiB (%s)\n", early / 1024, late / 1024,
                driver ? driver : "?");
    // A tenth more is allowed: from 200000 KiB the second figure may reach 220000 KiB.
    EXPECT_LE(late, early + early / 10)
        << "resident memory grew from " << early / 1024 << " KiB after 300 frames to " << late / 1024
        << " KiB after 3000 (" << (driver ? driver : "?") << ")";
}

}  // namespace
