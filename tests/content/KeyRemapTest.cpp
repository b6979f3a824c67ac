/*
 * Rebinds the Up action through the keys panel and follows the new key all the way to the climbing
 * player. The test clicks its way to the row, presses a key while the bindings are capturing, and
 * checks the binding, the label and the saved settings. It then starts a race in the same session
 * and compares how far the old and the new key move the player.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "characters/PlayerMovingInput.h"
#include "content/KeyRemap.h"
#include "game/DataManager.h"
#include "game/SaveRecords.h"
#include "platform/core/KeyBindings.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Text.h"
#include "tests/support/OffscreenGame.h"

namespace {

// The keys panel in an offscreen window, driven by SDL's own key events.
class KeyRemapTest : public OffscreenGameTest {
protected:
    // The bindings are static and outlive the fixture, so a rebound key would carry over into the
    // next test without this reset.
    void TearDown() override {
        OffscreenGameTest::TearDown();
        KeyBindings::Reset();
    }
    // Each event gets a frame of its own, so a press and its release are not handled in the same
    // frame.
    void Key(SDL_Scancode code, bool down) {
        PushKey(down ? SDL_KEYDOWN : SDL_KEYUP, code);
        Run(1);
    }
    // How far the player climbs while the key is held for the frames.
    float ClimbWhileHeld(SceneObject& player, SDL_Scancode code, int frames) {
        const float before = player.GetTransform().Position().y;
        Key(code, true);
        Run(frames);
        Key(code, false);
        // A few frames pass after the release before the height is read, so movement still under
        // way is counted.
        Run(5);
        return player.GetTransform().Position().y - before;
    }
};

TEST_F(KeyRemapTest, AKeyPressedOnARowMovesThePlayerInsteadOfTheOldOne) {
    Boot();
    ClickOn("SettingsButton");
    ClickOn("KeysButton");
    ASSERT_NE(Find("UpKeyRow"), nullptr);
    const KeyRow* row = Find("UpKeyRow")->GetComponent<KeyRow>();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Label->GetText(), "Up: Up, W");
    ClickOn("UpKeyRow");
    EXPECT_EQ(row->Label->GetText(), "Up: press a key");
    ASSERT_TRUE(KeyBindings::Capturing());
    Key(SDL_SCANCODE_I, true);
    Key(SDL_SCANCODE_I, false);
    EXPECT_FALSE(KeyBindings::Capturing());
    // The captured key replaces the whole list: both defaults, Up and W, are gone, not just one of
    // them.
    EXPECT_EQ(KeyBindings::Of(Input::Key::Up).Keys, std::vector<std::string>{"I"});
    EXPECT_EQ(row->Label->GetText(), "Up: I");
    Capture("KeysPanel");
    ASSERT_NE(DataManager::GameSettings(), nullptr);
    const std::vector<BoundControl> kept = DataManager::GameSettings()->Controls;
    // Only the changed action is expected in the settings, not a full list of bindings.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].Action, "Up");
    EXPECT_EQ(kept[0].Keys, std::vector<std::string>{"I"});
    ClickOn("KeysCloseButton");
    ClickOn("CloseButton");

    ClickOn("StartButton");
    ASSERT_TRUE(RunUntilShown("LadderCount", 300)) << "the HUD never came up after the start";
    SceneObject* player = nullptr;
    // The character may appear some frames after the HUD, so the search repeats for up to 300
    // frames and ends early once one is found.
    for (int frame = 0; frame < 300 && !player; ++frame) {
        for (auto* input : scene->FindObjectsOfType<Assets::Scripts::Manager::PlayerMovingInput>()) {
            player = &input->GetObject();
        }
        Run(1);
    }
    ASSERT_NE(player, nullptr) << "no player character spawned";
    // Past the countdown: the player may move.
    Run(150);
    EXPECT_LT(ClimbWhileHeld(*player, SDL_SCANCODE_W, 30), 0.05f) << "W no longer climbs";
    EXPECT_GT(ClimbWhileHeld(*player, SDL_SCANCODE_I, 30), 0.3f) << "I climbs";
}

}  // namespace
