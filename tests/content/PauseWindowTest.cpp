/*
 * Drives the built game with pushed SDL events and checks the race pause: standing still,
 * resuming, restarting and leaving, and also the hint for a climber without ladders. Each test
 * begins with StartRace, which ends once the player may climb. Pushed keys wait in SDL's queue
 * until Run advances frames, which is why TapEscape runs two frames itself. Objects are looked up
 * by name with Find, and a null result counts as not shown. Movement is judged by world heights,
 * saved progress by values read from static managers before and after.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bus/TARV.h"
#include "bus/TarvWrapper.h"
#include "characters/CharacterInventory.h"
#include "characters/LadderMove.h"
#include "content/GameContent.h"
#include "content/GameVisuals.h"
#include "content/RaceOverlay.h"
#include "game/DataManager.h"
#include "game/DifficultyManager.h"
#include "game/GameManager.h"
#include "game/RacePause.h"
#include "level/Ladder.h"
#include "level/LaddersOnSpine.h"
#include "level/LevelGenerator.h"
#include "outcome/ResourceManager.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/device/Notifications.h"
#include "platform/device/Progression.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageFile.h"
#include "platform/scene/Scene.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/AudioData.h"
#include "tests/game/SaveTestSupport.h"
#include "tests/support/OffscreenGame.h"

using Assets::Scripts::Manager::DifficultyManager;
using Assets::Scripts::Manager::ResourceManager;
using Assets::Scripts::Utils::TarvWrapper;
using Cell = LevelGenerator::LadderArrayElement::LadderCellEnum;

namespace {

// The shipped game in an offscreen window, driven by pushed mouse and key events.
class PauseWindowTest : public OffscreenGameTest {
protected:
    // Seeding has to come before the build, so that whatever draws from Random while the game is
    // built starts from the same state in each run.
    void BeforeBuild() override { Random::InitState(7); }

    // Escape pressed and let go before the next frame.
    void TapEscape() {
        PushKey(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
        // The release is queued with the press so that the key is up again afterwards and a second
        // call is a new press, which resuming by Escape relies on.
        PushKey(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
        Run(2);
    }

    std::vector<LadderMove*> Characters() const { return scene->FindObjectsOfType<LadderMove>(); }
    // World heights in the order the scene returns the characters. Comparing two results therefore
    // also fails if a character has appeared or gone in between.
    std::vector<float> Heights() const {
        std::vector<float> heights;
        for (LadderMove* move : Characters()) {
            heights.push_back(move->GetTransform().Position().y);
        }
        return heights;
    }
    // One figure for the whole field, so a single bot standing still does not decide the outcome;
    // an empty list gives 0.
    static float Sum(const std::vector<float>& values) {
        float sum = 0;
        for (float v : values) {
            sum += v;
        }
        return sum;
    }

    // From the main screen to a running race in which the player may climb.
    void StartRace() {
        // A fatal assertion leaves only this helper, not the test that called it, so tests that
        // use the player check for null again.
        ASSERT_TRUE(RunUntilShown("StartButton", 2000)) << "the main screen never came up";
        Run(30);
        ClickOn("StartButton");
        ASSERT_TRUE(RunUntilShown("LadderCount", 300)) << "the HUD never came up";
        // Player() may be null at first, hence the null check before IsCanMove. The loop returns
        // on the first frame that allows moving and gives up after 600.
        for (int frame = 0; frame < 600; ++frame) {
            if (LadderMove* player = Player(); player && player->IsCanMove) {
                return;
            }
            Run(1);
        }
        FAIL() << "the player was never released";
    }

    LogCapture log;
};

// The up key stays held through the pause, so the freeze is tested against live input and the
// climb can go on after resume without a new press.
TEST_F(PauseWindowTest, EscapeFreezesEveryCharacterForThreeSecondsAndResumeContinues) {
    StartRace();
    // The player climbs on the up key, the bots on their own.
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_UP);
    Run(45);
    TapEscape();
    ASSERT_NE(Find("ResumeButton"), nullptr) << "no pause card";
    EXPECT_TRUE(RacePause::IsPaused());
    // Taken after the two frames of TapEscape, when the pause already holds; a snapshot from
    // before the tap could differ by a last step.
    const std::vector<float> frozen = Heights();
    // More than two characters are required, or the test would say little about the bots.
    ASSERT_GT(frozen.size(), 2u);
    Run(90);
    EXPECT_EQ(Heights(), frozen) << "a character moved during three seconds of pause";
    Capture("PauseCard");

    ClickOn("ResumeButton");
    EXPECT_EQ(Find("ResumeButton"), nullptr);
    EXPECT_FALSE(RacePause::IsPaused());
    Run(60);
    // The gain is summed over all characters: together they must rise more than one unit in 60
    // frames.
    EXPECT_GT(Sum(Heights()), Sum(frozen) + 1.0f) << "the race did not go on after resume";
    PushKey(SDL_KEYUP, SDL_SCANCODE_UP);
    Run(1);

    // Escape again pauses, and a second Escape resumes.
    TapEscape();
    EXPECT_TRUE(RacePause::IsPaused());
    TapEscape();
    EXPECT_FALSE(RacePause::IsPaused());
    EXPECT_EQ(Find("ResumeButton"), nullptr);
}

// The pause must come from the focus event alone, without a key or click, and must outlast the
// focus coming back.
TEST_F(PauseWindowTest, LosingFocusPausesAndTheCardIsThereOnReturn) {
    StartRace();
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&event);
    Run(2);
    const std::vector<float> frozen = Heights();
    Run(30);
    // The same event is sent again with only its window subtype changed.
    event.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&event);
    Run(2);
    EXPECT_TRUE(RacePause::IsPaused());
    EXPECT_NE(Find("ResumeButton"), nullptr);
    EXPECT_EQ(Heights(), frozen);
}

// Progress values are noted before the restart and compared afterwards; the climb comes first so
// that the restart has some height to undo.
TEST_F(PauseWindowTest, RestartLevelFromThePauseGivesAFreshRaceOfTheSameLevelWithNothingPaid) {
    StartRace();
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_UP);
    Run(60);
    PushKey(SDL_KEYUP, SDL_SCANCODE_UP);
    Run(1);
    const int level = DataManager::PlayerData()->CurrentLevel;
    const int points = DataManager::PlayerData()->CurrentPoints;
    const int rating = DataManager::PlayerData()->CurrentRating;
    const int difficulty = DifficultyManager::DifficultyLevel();
    const int coins = ResourceManager::GetResourceCountByType(ResourceManager::ResourceType::Coins, false);
    // This reference tests false once the old character is gone, which is how the loop below tells
    // the old player from the new one.
    const Ref<LadderMove> oldPlayer(Player());
    ASSERT_GT(oldPlayer->GetTransform().Position().y, 1.0f);

    // The HUD's own pause button this time.
    ClickOn("PauseButton");
    ASSERT_NE(Find("RestartLevelButton"), nullptr);
    ClickOn("RestartLevelButton");
    EXPECT_FALSE(RacePause::IsPaused());
    // The new race starts by itself once the level is rebuilt.
    bool released = false;
    for (int frame = 0; frame < 1500 && !released; ++frame) {
        Run(1);
        LadderMove* player = Player();
        // Without the check on oldPlayer, the character from before the restart could satisfy the
        // other two conditions at once and end the wait too early.
        released = !oldPlayer && player && player->IsCanMove;
    }
    ASSERT_TRUE(released) << "no fresh race after the restart";
    LadderMove* player = Player();
    // Position() is the cell in the tower grid, while the transform holds the world position, so
    // both the row and the body are checked.
    EXPECT_EQ(player->Position().y, 0);
    EXPECT_LT(player->GetTransform().Position().y, 0.3f);
    EXPECT_NE(Find("LadderCount"), nullptr);
    EXPECT_EQ(DataManager::PlayerData()->CurrentLevel, level);
    EXPECT_EQ(DataManager::PlayerData()->CurrentPoints, points);
    EXPECT_EQ(DataManager::PlayerData()->CurrentRating, rating);
    EXPECT_EQ(DifficultyManager::DifficultyLevel(), difficulty);
    EXPECT_EQ(ResourceManager::GetResourceCountByType(ResourceManager::ResourceType::Coins, false), coins);
}

TEST_F(PauseWindowTest, MainMenuFromThePauseGoesBackToTheStartOfTheSameLevel) {
    StartRace();
    const int level = DataManager::PlayerData()->CurrentLevel;
    TapEscape();
    ClickOn("MainMenuButton");
    ASSERT_TRUE(RunUntilShown("StartButton", 1500)) << "the main menu never came back";
    // Extra frames give a race that wrongly starts by itself the time to show its HUD.
    Run(60);
    EXPECT_EQ(Find("LadderCount"), nullptr) << "a race started by itself";
    EXPECT_EQ(DataManager::PlayerData()->CurrentLevel, level);
}

TEST_F(PauseWindowTest, AnEmptyHandedClimbIntoAGapShowsTheHint) {
    StartRace();
    LadderMove* player = Player();
    ASSERT_NE(player, nullptr);
    // With no ladders in hand the player cannot close the gap, so pushing up has to leave him
    // where he is.
    player->Inventory->SetLaddersCount(0);
    // The player put under the lowest real gap of the tower (one the tower draws as a gap), on the
    // ladder cell below it.
    LevelGenerator* generator = player->LevelGenerator.Get();
    Vector2Int at(-1, -1);
    // Row y - 1 is read, so the search starts at 1, and the top two rows are left out: a height of
    // 10 gives rows 1 to 7. A negative at.x means nothing is found yet and keeps both loops going.
    for (int y = 1; y + 2 < generator->Height() && at.x < 0; ++y) {
        for (int x = 0; x < generator->Width() && at.x < 0; ++x) {
            if (generator->GetElement({x, y}).Cell == Cell::Empty &&
                generator->GetElement({x, y - 1}).Cell == Cell::Ladder) {
                // Stores the ladder cell, not the gap: a gap at (4, 6) gives (4, 5).
                at = {x, y - 1};
            }
        }
    }
    ASSERT_GE(at.x, 0) << "no gap in the tower";
    player->Setup(at, generator, player->GetComponent<LaddersOnSpine>()->LaddersParent.Get());
    Transform& body = player->GetTransform();
    body.SetPosition(generator->GetCellWorldPosition(at));
    body.SetForward(
        -generator->LadderParentList.at(static_cast<std::size_t>(at.x))->GetTransform().Forward());
    // Standing there without pushing must not bring up the hint, so these frames pass with no key
    // held.
    Run(45);
    const auto* hint = scene->FindObjectOfType<StuckHint>();
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->IsShown());

    PushKey(SDL_KEYDOWN, SDL_SCANCODE_UP);
    Run(30);
    EXPECT_TRUE(hint->IsShown());
    SceneObject* label = Find("StuckHint");
    ASSERT_NE(label, nullptr);
    const ::Text* text = label->GetComponent<::Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->IsEnabled());
    EXPECT_EQ(text->GetText(), "No ladders: take one from the wall");
    EXPECT_EQ(player->Position().y, at.y);
    // The gap, hidden behind the figure, is ringed on the HUD where it is on screen.
    SceneObject* marker = Find("GapMarker");
    ASSERT_NE(marker, nullptr);
    // One row above the player's cell is the gap itself; its projected point is compared with the
    // ring's centre, both in screen coordinates.
    const Vector3 gap =
        Camera::Main()->WorldToScreenPoint(generator->GetCellWorldPosition(at + Vector2Int(0, 1)));
    const Rect ring = marker->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_NEAR(ring.Center().x, gap.x, 2.0f);
    EXPECT_NEAR(ring.Center().y, gap.y, 2.0f);
    EXPECT_GT(ring.height, 10.0f);
    Capture("StuckHint");
    PushKey(SDL_KEYUP, SDL_SCANCODE_UP);
    // Gone a while after the pushing stops.
    Run(90);
    EXPECT_FALSE(hint->IsShown());
    EXPECT_EQ(Find("GapMarker"), nullptr);
}

TEST_F(PauseWindowTest, ARaceFromTheMenuToTheEndScreenWithThePauseOpenedAndClosedOnTheWay) {
    StartRace();
    LadderMove* player = Player();
    ASSERT_NE(player, nullptr);
    const float start = player->GetTransform().Position().y;
    // The character may be destroyed during the climb, so each frame asks this reference again
    // instead of using the raw pointer.
    const Ref<LadderMove> racer(player);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_UP);
    bool paused = false;
    float highest = start;
    int stuck = 0;
    int taps = 0;
    for (int frame = 0; frame < 5000 && !Find("RestartButton"); ++frame) {
        Run(1);
        const LadderMove* climber = racer.Get();
        if (!climber) {
            continue;
        }
        const float height = climber->GetTransform().Position().y;
        // Counts frames that gain no more than 0.01 over the highest point so far. From 5.00, a
        // height of 5.005 adds one, and 5.02 on the next frame sets the count back to 0.
        stuck = height > highest + 0.01f ? 0 : stuck + 1;
        highest = std::max(highest, height);
        if (!paused && highest > start + 3) {
            // Half way up: the card, three seconds of standing still, then on.
            TapEscape();
            ASSERT_NE(Find("ResumeButton"), nullptr);
            const float at = climber->GetTransform().Position().y;
            Run(90);
            EXPECT_EQ(climber->GetTransform().Position().y, at);
            ClickOn("ResumeButton");
            EXPECT_EQ(Find("ResumeButton"), nullptr);
            paused = true;
        }
        // Held up under a gap with nothing to close it: a step aside, then up again.
        if (stuck > 45 && Find("Left")) {
            StepAsideWithKeys(taps, 40);
            // Starting again from 0 gives the new column more than 45 frames without gain before
            // the next step aside.
            stuck = 0;
        }
    }
    PushKey(SDL_KEYUP, SDL_SCANCODE_UP);
    EXPECT_TRUE(paused) << "the climb never got half way";
    ASSERT_NE(Find("RestartButton"), nullptr) << "the race never reached the end screen";
    Run(60);
    Capture("PauseRaceEndScreen");
}

}  // namespace
