#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bots/BotController.h"
#include "bots/BotSpawner.h"
#include "bus/TARV.h"
#include "bus/TarvWrapper.h"
#include "characters/LadderMove.h"
#include "characters/StartController.h"
#include "content/GameContent.h"
#include "content/GameVisuals.h"
#include "content/HeightStrip.h"
#include "game/DataManager.h"
#include "game/GameManager.h"
#include "level/CylinderScaler.h"
#include "level/LevelGenerator.h"
#include "outcome/RatingHolder.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SafeArea.h"
#include "platform/core/Time.h"
#include "platform/device/Notifications.h"
#include "platform/device/Progression.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageFile.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIImage.h"
#include "replay/Ghost.h"
#include "replay/ReplayFile.h"
#include "services/AudioData.h"
#include "services/TutorialFingerHintManager.h"
#include "tests/support/OffscreenGame.h"

using Assets::Scripts::Utils::TarvWrapper;
using Mirelo::UI::RatingHolder;

namespace {

// A race in an offscreen window of 540 x 960, booted from the shipped content and played with the
// mouse on the HUD's buttons, as a player on a touch screen would.
class RaceViewTest : public OffscreenGameTest {
protected:
    void BeforeBuild() override { Random::InitState(8); }

    // From the menu through the countdown, until the player may move.
    void StartRace() {
        for (int frame = 0; frame < 2000 && !Find("StartButton"); ++frame) {
            Run(1);
        }
        // The start button pulses in; the loading cover fades out.
        Run(60);
        ClickOn("StartButton");
        for (int frame = 0; frame < 600 && !(Player() && Player()->IsCanMove); ++frame) {
            Run(1);
        }
        ASSERT_NE(Player(), nullptr) << "no player character";
        ASSERT_TRUE(Player()->IsCanMove) << "the countdown never released the player";
    }

    // Holds the up arrow for the frames (or until until() holds), with a tap aside whenever the
    // climb stops (a gap without ladders).
    template <class Until>
    void Climb(int frames, Until until) {
        const SDL_Point up = WindowPoint(RectOf("Up").Center());
        PushMouse(SDL_MOUSEMOTION, up);
        PushMouse(SDL_MOUSEBUTTONDOWN, up);
        float highest = -1;
        int stuck = 0;
        int taps = 0;
        for (int frame = 0; frame < frames && !until(); ++frame) {
            Run(1);
            LadderMove* player = Player();
            if (!player || !Find("Left")) {
                break;
            }
            const float height = player->GetTransform().Position().y;
            stuck = height > highest + 0.01f ? 0 : stuck + 1;
            highest = std::max(highest, height);
            if (stuck > 45) {
                PushMouse(SDL_MOUSEBUTTONUP, up);
                Run(1);
                ClickOn((taps++ / 3) % 2 == 0 ? "Left" : "Right");
                PushMouse(SDL_MOUSEMOTION, up);
                PushMouse(SDL_MOUSEBUTTONDOWN, up);
                stuck = 0;
            }
        }
        PushMouse(SDL_MOUSEBUTTONUP, up);
        Run(1);
    }

    void PushFinger(Uint32 type, SDL_FingerID finger, Vector2 screen) const {
        SDL_Event event{};
        event.type = type;
        event.tfinger.touchId = 1;
        event.tfinger.fingerId = finger;
        event.tfinger.x = screen.x / Width;
        event.tfinger.y = 1 - screen.y / Height;
        SDL_PushEvent(&event);
    }

    // The rating table at rest shows whole rows: every shown rival plank lies inside the viewport
    // or wholly outside it (and is clipped away), none cut at the top or the bottom.
    void ExpectWholeRows() {
        const Rect view = RectOf("Viewport");
        int inside = 0;
        for (RatingHolder* plank : scene->FindObjectsOfType<RatingHolder>()) {
            if (plank->GetObject().Name == "PlayerPlank") {
                continue;
            }
            const Rect r = plank->GetObject().GetComponent<RectTransform>()->ScreenRect();
            const Rect common = Rect::Intersect(r, view);
            if (common.height > 0) {
                EXPECT_NEAR(common.height, r.height, 0.5f) << "a cut row: " << plank->Name->GetText();
                ++inside;
            }
        }
        EXPECT_EQ(inside, 4) << "two rows above the player's and two below";
    }

    // A bot, taken off its controller, steps sideways into the player from the next column.
    std::string KnockThePlayerOff() {
        LadderMove* player = Player();
        LevelGenerator* generator = scene->FindObjectOfType<LevelGenerator>();
        BotSpawner* spawner = scene->FindObjectOfType<BotSpawner>();
        EXPECT_TRUE(player && generator && spawner);
        if (!player || !generator || !spawner) {
            return "";
        }
        LadderMove* bot = nullptr;
        for (const Ref<LadderMove>& candidate : spawner->bots) {
            if (candidate && candidate->IsAlive()) {
                bot = candidate.Get();
                break;
            }
        }
        EXPECT_NE(bot, nullptr) << "no living bot";
        if (!bot) {
            return "";
        }
        if (auto* controller = bot->GetObject().GetComponent<BotController>()) {
            controller->SetEnabled(false);
        }
        // A step under way ends first: it would carry the bot off again.
        for (int frame = 0; frame < 90 && bot->IsHorizontalMove(); ++frame) {
            Run(1);
        }
        const Vector2Int at = player->Position();
        const Vector2Int beside((at.x + 1) % generator->Width(), at.y);
        generator->AddLadder(beside);
        bot->Setup(beside, generator, spawner->LaddersSpineParent());
        bot->GetTransform().SetPosition(generator->GetCellWorldPosition(beside));
        bot->IsCanMove = true;
        // One frame for the bodies to touch.
        Run(1);
        EXPECT_TRUE(std::any_of(bot->ColidedEnemies().begin(), bot->ColidedEnemies().end(),
                                [player](const Ref<LadderMove>& touched) { return touched == player; }))
            << "the bot does not touch the player";
        EXPECT_TRUE(bot->SetMove({-1.0f, 0.0f}));
        return bot->GetObject().Name;
    }

    LogCapture log;
};

TEST_F(RaceViewTest, TheClimbShowsTheRowsAboveAndTheColumnsAsideClearOfTheControls) {
    StartRace();
    LadderMove* player = Player();
    ASSERT_NE(player, nullptr);
    const float start = player->GetTransform().Position().y;
    Climb(900, [&] { return Player() && Player()->GetTransform().Position().y > start + 8; });
    ASSERT_NE(Player(), nullptr);
    // The camera settles on the player at rest.
    Run(30);
    Capture("RaceView");

    const Camera* camera = Camera::Main();
    ASSERT_NE(camera, nullptr);
    const LevelGenerator* generator = scene->FindObjectOfType<LevelGenerator>();
    ASSERT_NE(generator, nullptr);
    const Vector3 feet = player->GetTransform().Position();
    const Vector2Int cell = player->Position();
    // The whole figure stands above the stick and the arrows, and below the top bar.
    const float controlsTop = std::max(RectOf("Joystick").Max().y, RectOf("DirectionButtons").Max().y);
    const float barBottom = RectOf("Ladders").y;
    const Vector3 low = camera->WorldToScreenPoint(feet);
    const Vector3 high = camera->WorldToScreenPoint(feet + Vector3(0, 0.9f, 0));
    EXPECT_GT(low.y, controlsTop) << "the figure's feet are under the controls";
    EXPECT_LT(high.y, barBottom);
    EXPECT_NEAR(low.x, Width / 2.0f, Width * 0.1f) << "the player stands near the middle";

    // Rows of the player's column in view above him, clear of the top bar.
    int rowsAbove = 0;
    const float rowHeight = 0.5f;
    for (int k = 1; k < 40; ++k) {
        const Vector3 p = camera->WorldToScreenPoint(feet + Vector3(0, rowHeight * static_cast<float>(k), 0));
        if (p.z > 0 && p.y < barBottom) {
            rowsAbove = k;
        }
    }
    EXPECT_GE(rowsAbove, 10) << "rows of the player's column in view above him";
    // Three columns on each side, at his height, are in view.
    for (int side : {-3, 3}) {
        const int x = ((cell.x + side) % generator->Width() + generator->Width()) % generator->Width();
        const Vector3 p = camera->WorldToScreenPoint(generator->GetCellWorldPosition({x, cell.y}));
        EXPECT_GT(p.z, 0) << side;
        EXPECT_GT(p.x, 0) << side;
        EXPECT_LT(p.x, Width) << side;
    }

    // The height strip: the player's dot as far up the track as he is up the tower, rivals beside.
    SceneObject* strip = Find("HeightStrip");
    ASSERT_NE(strip, nullptr);
    const HeightStrip& view = *strip->GetComponent<HeightStrip>();
    ASSERT_GE(view.Shown().size(), 3u) << "the player and rivals near him";
    EXPECT_EQ(view.Shown().front().Kind, HeightStrip::MarkKind::Player);
    const float cap = generator->Cylinder->CapPosition().y;
    const float fraction = player->GetTransform().Position().y / cap;
    EXPECT_NEAR(view.Shown().front().Fraction, fraction, 0.01f);
    const Rect track = RectOf("Track");
    EXPECT_NEAR(RectOf("PlayerMark").Center().y, track.y + fraction * track.height, 2.0f);
    // Clear of the arrows below it and the coins above it.
    EXPECT_GT(track.y, RectOf("DirectionButtons").Max().y);
    EXPECT_LT(RectOf("Cap").Max().y, RectOf("Coins").y);
}

// On a phone with a notch the HUD's corners and its bottom row move in by the display's insets.
TEST_F(RaceViewTest, TheHudKeepsClearOfTheDisplaysCutouts) {
    StartRace();
    const Rect ladders = RectOf("Ladders");
    const Rect stick = RectOf("Joystick");
    const Rect arrows = RectOf("DirectionButtons");
    SafeArea::Set({20, 60, 20, 90});
    EXPECT_NEAR(RectOf("Ladders").Max().y, ladders.Max().y - 90, 0.5f);
    EXPECT_NEAR(RectOf("Ladders").x, ladders.x + 20, 0.5f);
    EXPECT_NEAR(RectOf("Joystick").y, stick.y + 60, 0.5f);
    EXPECT_NEAR(RectOf("DirectionButtons").y, arrows.y + 60, 0.5f);
    Capture("RaceSafeArea");
    SafeArea::Reset();
    EXPECT_NEAR(RectOf("Ladders").Max().y, ladders.Max().y, 0.5f);
}

// On a touch screen one finger holds the up arrow while another drags the stick: both are routed
// at once, and the stick's finger lifting leaves the climb going.
TEST_F(RaceViewTest, OneFingerHoldsTheUpArrowWhileAnotherDragsTheStick) {
    StartRace();
    ASSERT_NE(Player(), nullptr);
    const Vector2 up = RectOf("Up").Center();
    const Rect stickRect = RectOf("Joystick");
    const Vector2 stickAt = stickRect.Center();
    const Joystick* stick = scene->FindObjectOfType<Joystick>();
    const auto* arrow = Find("Up")->GetComponent<Button>();
    ASSERT_TRUE(stick && arrow);
    const float start = Player()->GetTransform().Position().y;
    PushFinger(SDL_FINGERDOWN, 1, up);
    Run(30);
    EXPECT_TRUE(arrow->IsPressed());
    const float held = Player()->GetTransform().Position().y;
    EXPECT_GT(held, start + 0.2f) << "the held arrow does not climb";

    PushFinger(SDL_FINGERDOWN, 2, stickAt);
    Run(1);
    for (int i = 1; i <= 4; ++i) {
        PushFinger(SDL_FINGERMOTION, 2, stickAt - Vector2(stickRect.width * 0.1f * static_cast<float>(i), 0));
        Run(1);
    }
    EXPECT_EQ(Input::TouchCount(), 2);
    EXPECT_LT(stick->Direction().x, -0.5f) << "the second finger does not drag the stick";
    EXPECT_TRUE(arrow->IsPressed()) << "the second finger let go of the arrow";

    PushFinger(SDL_FINGERUP, 2, stickAt - Vector2(stickRect.width * 0.4f, 0));
    Run(1);
    EXPECT_EQ(stick->Direction(), Vector2());
    ASSERT_NE(Player(), nullptr);
    const float lifted = Player()->GetTransform().Position().y;
    Run(30);
    ASSERT_NE(Player(), nullptr);
    EXPECT_TRUE(arrow->IsPressed());
    EXPECT_GT(Player()->GetTransform().Position().y, lifted + 0.2f)
        << "the climb stopped with the stick's finger";
    PushFinger(SDL_FINGERUP, 1, up);
    Run(1);
    EXPECT_FALSE(arrow->IsPressed());
}

TEST_F(RaceViewTest, AFallSaysWhoKnockedThePlayerOffAndTakesTheControlsAway) {
    StartRace();
    const float start = Player()->GetTransform().Position().y;
    Climb(600, [&] { return Player() && Player()->GetTransform().Position().y > start + 3; });
    ASSERT_NE(Player(), nullptr);
    ASSERT_TRUE(Find("Joystick") && Find("Up") && Find("LivePlacing"));
    const int row = Player()->Position().y;
    const int rows = scene->FindObjectOfType<LevelGenerator>()->Height();
    const std::string knocker = KnockThePlayerOff();
    ASSERT_FALSE(knocker.empty());
    Run(1);
    EXPECT_EQ(Player(), nullptr) << "the player was not knocked off";
    ASSERT_NE(Find("FallBanner"), nullptr);
    EXPECT_EQ(TextOf("FallHeadline"), "Knocked off by " + knocker + "!");
    EXPECT_EQ(TextOf("FallDetail"),
              "You fell from row " + std::to_string(row + 1) + " of " + std::to_string(rows));
    for (const char* gone : {"Joystick", "Up", "Down", "Left", "Right", "LivePlacing"}) {
        EXPECT_EQ(Find(gone), nullptr) << gone << " is still shown after the fall";
    }
    Run(30);
    Capture("RaceFall");

    // The end screen follows; the next race brings the controls back and the banner goes.
    ASSERT_TRUE(RunUntilShown("RestartButton", 400)) << "no end screen after the fall";
    Run(120);
    Capture("RaceFallEndScreen");
    ExpectWholeRows();
    ClickOn("RestartButton");
    ASSERT_TRUE(RunUntilShown("StartButton", 600));
    StartRace();
    EXPECT_EQ(Find("FallBanner"), nullptr);
    for (const char* back : {"Joystick", "Up", "LivePlacing"}) {
        EXPECT_NE(Find(back), nullptr) << back << " did not come back for the next race";
    }
}

TEST_F(RaceViewTest, AtTheTopTheControlsAndThePlacingGoAndTheEndScreenFollows) {
    StartRace();
    Climb(6000, [&] { return !Find("Joystick"); });
    LadderMove* player = Player();
    ASSERT_NE(player, nullptr) << "the player fell on the way up";
    const LevelGenerator* generator = scene->FindObjectOfType<LevelGenerator>();
    EXPECT_EQ(player->Position().y + 1, generator->Height()) << "the controls went before the top";
    for (const char* gone : {"Joystick", "Up", "Down", "Left", "Right", "LivePlacing", "FallBanner"}) {
        EXPECT_EQ(Find(gone), nullptr) << gone << " is shown at the finish";
    }
    // On the cap, in the finish view.
    Run(60);
    Capture("RaceFinish");
    ASSERT_TRUE(RunUntilShown("RestartButton", 1200)) << "no end screen after the finish";
    Run(120);
    Capture("RaceEndScreen");
    ExpectWholeRows();
}

// A new player's first race: the finger holds the up arrow until he has climbed two rows.
TEST_F(RaceViewTest, TheTutorialLevelShowsTheFingerOnTheUpArrowUntilThePlayerClimbs) {
    StartRace();
    ASSERT_EQ(DataManager::PlayerData()->TutorialStage, 0);
    using Assets::Scripts::Manager::TutorialFingerHintManager;
    TutorialFingerHintManager* hint = scene->FindObjectOfType<TutorialFingerHintManager>();
    ASSERT_NE(hint, nullptr) << "no finger hint in the tutorial level";
    EXPECT_TRUE(hint->Running());
    // The finger fades in over the arrow and presses it.
    float brightest = 0;
    bool captured = false;
    for (int frame = 0; frame < 60; ++frame) {
        Run(1);
        brightest = std::max(brightest, hint->HandImage->Tint.a);
        if (!captured && hint->HandImage->Tint.a >= 1.0f) {
            Capture("TutorialHint");
            captured = true;
        }
    }
    EXPECT_GE(brightest, 1.0f);
    const Vector2 up = RectOf("Up").Center();
    EXPECT_NEAR(hint->HintPosition().x, up.x, 2.0f);
    EXPECT_NEAR(hint->HintPosition().y, up.y, 2.0f);

    const int start = Player()->Position().y;
    Climb(300, [&] { return Player() && Player()->Position().y >= start + 2; });
    Run(1);
    EXPECT_FALSE(hint->GetObject().ActiveInHierarchy()) << "the hint stayed after the climb";
    EXPECT_EQ(DataManager::PlayerData()->TutorialStage, 1);
}

TEST_F(RaceViewTest, APlayerWhoLearntToClimbSeesNoFinger) {
    for (int frame = 0; frame < 2000 && !Find("StartButton"); ++frame) {
        Run(1);
    }
    DataManager::PlayerData()->TutorialStage = 1;
    StartRace();
    using Assets::Scripts::Manager::TutorialFingerHintManager;
    const TutorialFingerHintManager* hint = scene->FindObjectOfType<TutorialFingerHintManager>(true);
    EXPECT_TRUE(!hint || !hint->GetObject().ActiveInHierarchy() || !hint->Running());
}

}  // namespace

namespace {

// A best run of the level recorded a column to the player's right: in the race its ghost climbs
// there, see-through, and goes at the result.
TEST_F(RaceViewTest, TheGhostOfTheBestRunClimbsBesideThePlayer) {
    ASSERT_TRUE(RunUntilShown("StartButton", 2000));
    const std::filesystem::path folder = std::filesystem::path(In("replays"));
    std::filesystem::create_directories(folder);
    auto& ghost = scene->CreateObject("Ghost").AddComponent<Ghost>();
    ghost.Folder = folder.string();
    const StartController* start = scene->FindObjectOfType<StartController>();
    ASSERT_NE(start, nullptr);
    ASSERT_NE(Player(), nullptr);
    const Vector3 foot = start->GetMiddleCapturedCellsPosition(*Player());
    // Along the wall, to the player's right as he faces it.
    const Vector3 aside = Vector3(-foot.z, 0, foot.x).Normalized() * -0.9f;
    Replay best;
    best.Level = DataManager::PlayerData()->CurrentLevel;
    for (int i = 0; i < 400; ++i) {
        const float t = static_cast<float>(i) * Replay::PositionPeriod;
        best.Positions.push_back(foot + aside + Vector3(0, std::max(0.0f, t - 2.2f) * 1.3f, 0));
    }
    std::string error;
    ASSERT_TRUE(WriteReplayFile((folder / ("best-level-" + std::to_string(best.Level) + ".rwr")).string(),
                                best, error))
        << error;
    StartRace();
    Climb(90, [] { return false; });
    ASSERT_TRUE(ghost.Showing());
    const Vector3 seen = ghost.Figure()->GetTransform().Position();
    EXPECT_NEAR(seen.y, Ghost::At(best.Positions, ghost.RaceTime()).y, 1e-3f);
    EXPECT_LT(Vector3::Distance(seen, Player()->GetTransform().Position()), 4.0f);
    Capture("ghost/beside-the-player");
    // Past the recording's end (40 s) the figure goes.
    for (int frame = 0; frame < 1500 && ghost.Showing() && ghost.RaceTime() < 41.0; ++frame) {
        Run(1);
    }
    EXPECT_FALSE(ghost.Showing());
}

}  // namespace
