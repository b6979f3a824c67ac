/*
 * Pushes window events into SDL's queue and checks how the running game answers them. Losing the
 * focus or closing the window must save the game and schedule one reminder, and regaining the
 * focus must cancel it. The fixture opens the window and brings the game to its ready state first,
 * and skips where no window can be had.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "game/GameManager.h"
#include "platform/core/Time.h"
#include "platform/device/Notifications.h"
#include "platform/device/Progression.h"
#include "platform/scene/Scene.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileIO.h"
#include "services/AudioData.h"
#include "tests/support/BootedGame.h"
#include "tests/support/WindowedGame.h"

namespace {

void PushWindowEvent(Uint8 kind) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = kind;
    // SDL copies the event into its queue, so the local variable may go out of scope before the
    // event is handled.
    SDL_PushEvent(&event);
}

// The game in a window, driven by window events as a player's desktop sends them.
class WindowTest : public GameServicesTest {
protected:
    void SetUp() override {
        GameServicesTest::SetUp();
        std::string why;
        if (!game.Start(why)) {
            GTEST_SKIP() << "no OpenGL ES 3 window here: " << why;
        }
        ASSERT_TRUE(game.Boot(RUNGWAY_ASSETS_DIR));
        ASSERT_TRUE(game.RunUntilReady());
        // Opening a window can queue events of its own. Dropping them leaves the test with those
        // it pushes itself.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    WindowedGame game;
};

TEST_F(WindowTest, FocusLossSchedulesTheReminderAndFocusRegainedCancelsIt) {
    ASSERT_TRUE(Notifications::Pending().empty());
    std::error_code ignored;
    // A pending write could put the file back after its removal. Flushing first means that a file
    // found below was saved because of the focus loss.
    SaveWriter::Flush();
    std::filesystem::remove(DataFolder::Path() + "/pp.dat", ignored);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    game.Frames(1);
    EXPECT_TRUE(game.Backend().InBackground());
    ASSERT_EQ(Notifications::Pending().size(), 1u);
    EXPECT_EQ(Notifications::Pending()[0].ChannelId, "Rungway");
    EXPECT_TRUE(FileIO::Exists(DataFolder::Path() + "/pp.dat")) << "going to the background saves";

    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    game.Frames(1);
    EXPECT_FALSE(game.Backend().InBackground());
    EXPECT_TRUE(Notifications::Pending().empty());
}

TEST_F(WindowTest, ClosingTheWindowSavesAndStopsTheLoop) {
    const std::string save = DataFolder::Path() + "/pp.dat";
    std::error_code ignored;
    SaveWriter::Flush();
    std::filesystem::remove(save, ignored);
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    EXPECT_EQ(RunFrames(game.Backend(), game.GetScene(), 10), 0);
    EXPECT_TRUE(FileIO::Exists(save));
    EXPECT_EQ(Notifications::Pending().size(), 1u);
}

}  // namespace
