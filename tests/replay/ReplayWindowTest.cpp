#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "app/ReplayKeeper.h"
#include "app/ReplayWindow.h"
#include "bus/TarvWrapper.h"
#include "characters/LadderMove.h"
#include "content/GameContent.h"
#include "content/GameVisuals.h"
#include "game/DataManager.h"
#include "game/DifficultyManager.h"
#include "game/GameManager.h"
#include "game/RacePause.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/device/Notifications.h"
#include "platform/device/Progression.h"
#include "platform/scene/Scene.h"
#include "platform/storage/SaveWriter.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "replay/Ghost.h"
#include "replay/RaceRecorder.h"
#include "replay/ReplayTape.h"
#include "services/AudioData.h"
#include "sim/RaceSession.h"
#include "sim/ReplayCheck.h"
#include "sim/SimWorker.h"
#include "sim/Simulator.h"
#include "tests/game/SaveTestSupport.h"
#include "tests/support/OffscreenGame.h"

using Assets::Scripts::Manager::DifficultyManager;
using Assets::Scripts::Utils::TarvWrapper;

namespace {

// The shipped game in an offscreen window of 540 x 960 with the race recorder on, driven by pushed
// mouse and key events, with frame times that vary from frame to frame.
class ReplayWindowTest : public OffscreenGameTest {
protected:
    // The window's generators come from the clock in play: the rebuild takes their states.
    void BeforeBuild() override { Random::InitState(7); }

    void SetUp() override {
        OffscreenGameTest::SetUp();
        if (!Started()) {
            return;
        }
        recorder = &scene->CreateObject("RaceRecorder").AddComponent<RaceRecorder>();
        std::string error;
        recorder->DataHash = GameDataHash(RUNGWAY_ASSETS_DIR, error);
        recorder->GameVersion = "test";
        recorder->OnRaceRecorded = [this](const Replay& replay) { recorded = replay; };
    }

    // Frames whose lengths cycle through short, the game's own and long ones (a long one runs as
    // several gameplay steps).
    void Run(int frames) override {
        static constexpr float Lengths[] = {1.0f / 30.0f, 0.021f, 0.05f, 1.0f / 60.0f, 0.1f, 0.0333f};
        for (int i = 0; i < frames; ++i) {
            backend->SetFixedFrameTime(Lengths[_frame++ % std::size(Lengths)]);
            RunFrames(*backend, *scene, 1);
        }
    }

    // From the menu through the countdown, until the player may move.
    void StartRace() {
        ASSERT_TRUE(RunUntilShown("StartButton", 2000)) << "the main screen never came up";
        Run(20);
        ClickOn("StartButton");
        for (int frame = 0; frame < 600 && !(Player() && Player()->IsCanMove); ++frame) {
            Run(1);
        }
        ASSERT_TRUE(Player() && Player()->IsCanMove) << "the countdown never released the player";
    }

    // Holds Up on the keyboard, with a step aside whenever the climb stops, until the race is
    // recorded (its result came) or the frames run out; whether it was.
    bool ClimbToTheResult(int frames) {
        const int before = recorder->Recorded();
        PushKey(SDL_KEYDOWN, SDL_SCANCODE_UP);
        float highest = -1;
        int stuck = 0;
        int taps = 0;
        for (int frame = 0; frame < frames && recorder->Recorded() == before; ++frame) {
            Run(1);
            const LadderMove* player = Player();
            if (!player || !player->IsCanMove) {
                continue;
            }
            const float height = player->GetTransform().Position().y;
            stuck = height > highest + 0.01f ? 0 : stuck + 1;
            highest = std::max(highest, height);
            if (stuck > 45) {
                StepAsideWithKeys(taps, 20);
                stuck = 0;
            }
        }
        PushKey(SDL_KEYUP, SDL_SCANCODE_UP);
        Run(1);
        return recorder->Recorded() > before;
    }

    // Writes the replay, closes the window and rebuilds the race headless from the file alone:
    // every step, every second's state hash and the outcome agree.
    void ExpectIdenticalHeadless(const Replay& replay, const std::string& name) {
        const std::string path = TempPath(name);
        std::string error;
        ASSERT_TRUE(WriteReplayFile(path, replay, error)) << error;
        CloseWindow();
        std::ostringstream out, err;
        EXPECT_EQ(CheckReplay(path, RUNGWAY_ASSETS_DIR, out, err), 0) << err.str();
        EXPECT_NE(out.str().find("identical to the recording"), std::string::npos) << out.str();
        std::filesystem::remove(path);
    }

    static std::string TempPath(const std::string& name) {
        return (std::filesystem::path(::testing::TempDir()) /
                (name + "-" + std::to_string(::getpid()) + ".rwr"))
            .string();
    }

    // The window goes; what follows has nothing of it but files.
    void CloseWindow() {
        scene.reset();
        backend->Shutdown();
        backend.reset();
        ResourceCatalogue::Reset();
        Input::Reset();
    }

    RaceRecorder* recorder = nullptr;
    std::optional<Replay> recorded;
    LogCapture log;
    int _frame = 0;
};

// Twenty seconds of a race played in the window (the start button clicked, climbs and side steps on
// held keys, a pause and its resume), recorded and rebuilt headless from the file alone: every
// step's state, the state hash of every second and the outcome so far agree.
TEST_F(ReplayWindowTest, ARaceRecordedInTheWindowReplaysHeadlessIdentically) {
    ASSERT_TRUE(RunUntilShown("StartButton", 2000)) << "the main screen never came up";
    Run(20);
    ClickOn("StartButton");
    int frame = 0;
    for (; frame < 700 && !recorded; ++frame) {
        LadderMove* player = Player();
        // Up most of the time, a step aside now and then, and a pause once.
        const int phase = frame % 150;
        if (phase == 0) {
            PushKey(SDL_KEYDOWN, SDL_SCANCODE_UP);
        } else if (phase == 100) {
            PushKey(SDL_KEYUP, SDL_SCANCODE_UP);
            PushKey(SDL_KEYDOWN, frame % 300 == 100 ? SDL_SCANCODE_LEFT : SDL_SCANCODE_RIGHT);
        } else if (phase == 102) {
            PushKey(SDL_KEYUP, SDL_SCANCODE_LEFT);
            PushKey(SDL_KEYUP, SDL_SCANCODE_RIGHT);
        }
        if (frame == 300 && player && player->IsCanMove) {
            PushKey(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
            PushKey(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
            Run(30);
            ClickOn("ResumeButton");
        }
        Run(1);
    }
    if (!recorded) {
        EXPECT_TRUE(recorder->FinishNow());
    }
    ASSERT_TRUE(recorded) << "no race was recorded";
    EXPECT_EQ(recorded->Source, "window");
    EXPECT_GT(recorded->SecondHashes.size(), 5u);
    // The ghost's positions: ten a second from the start tap, the race's length at most.
    EXPECT_GT(recorded->Positions.size(), 30u);
    EXPECT_LE(recorded->Positions.size(), recorded->SecondHashes.size() * 10 + 11);

    const std::string path = TempPath("window-race");
    std::string error;
    ASSERT_TRUE(WriteReplayFile(path, *recorded, error)) << error;
    // A minute of it would stay under 20 KB: the header and starting state, and the steps at the
    // rate they came.
    Replay bare = *recorded;
    bare.Steps.clear();
    bare.SecondHashes.clear();
    bare.StepChecks.clear();
    bare.Positions.clear();
    const double fixed = static_cast<double>(EncodeReplay(bare).size());
    const double bytes = static_cast<double>(std::filesystem::file_size(path));
    const double seconds = static_cast<double>(recorded->SecondHashes.size());
    ASSERT_GT(seconds, 3);
    RecordProperty("bytes", static_cast<int>(bytes));
    RecordProperty("steps", static_cast<int>(recorded->Steps.size()));
    RecordProperty("seconds", static_cast<int>(seconds));
    EXPECT_LT(fixed + (bytes - fixed) / seconds * 60.0, 20 * 1024.0)
        << bytes << " bytes in " << seconds << " s";

    CloseWindow();
    std::ostringstream out, err;
    EXPECT_EQ(CheckReplay(path, RUNGWAY_ASSETS_DIR, out, err), 0) << err.str();
    EXPECT_NE(out.str().find("identical to the recording"), std::string::npos) << out.str();
    std::filesystem::remove(path);
}

// Two levels in a row in one window: the second race is built by the game's restart, not by a
// boot, on the progress the first left. Its replay names its own level and rebuilds identically.
TEST_F(ReplayWindowTest, TheNextLevelsRaceIsRecordedAsItsLevelAndReplaysHeadlessIdentically) {
    StartRace();
    const int firstLevel = DataManager::PlayerData()->CurrentLevel;
    ASSERT_TRUE(ClimbToTheResult(6000)) << "the first race never came to its result";
    ASSERT_TRUE(recorded);
    EXPECT_EQ(recorded->Level, firstLevel);
    const bool won = !recorded->Fell;
    recorded.reset();
    // The end screen's button (a fall in the first level restarts it by itself).
    for (int frame = 0; frame < 1500 && !Find("RestartButton") && !Find("StartButton"); ++frame) {
        Run(1);
    }
    if (Find("RestartButton")) {
        Run(60);
        ClickOn("RestartButton");
    }
    StartRace();
    const int secondLevel = DataManager::PlayerData()->CurrentLevel;
    EXPECT_EQ(secondLevel, won ? firstLevel + 1 : firstLevel);
    const int difficulty = DifficultyManager::DifficultyLevel();
    if (!ClimbToTheResult(450)) {
        EXPECT_TRUE(recorder->FinishNow());
    }
    ASSERT_TRUE(recorded) << "the second race was not recorded";
    EXPECT_EQ(recorded->Level, secondLevel);
    EXPECT_EQ(recorded->Difficulty, difficulty);
    const Replay replay = *recorded;
    ExpectIdenticalHeadless(replay, "next-level");
    // The rebuild's game is at that level, on that difficulty.
    SimOptions options;
    options.AssetsDir = RUNGWAY_ASSETS_DIR;
    options.Seed = replay.Seed;
    sim_worker::Worker worker(options);
    std::string error;
    ASSERT_TRUE(worker.Prepare(error)) << error;
    ReplayTape* tape = nullptr;
    ASSERT_TRUE(worker.PlayWindowReplay(replay, tape, error)) << error;
    EXPECT_EQ(DataManager::PlayerData()->CurrentLevel, secondLevel);
    EXPECT_EQ(DifficultyManager::DifficultyLevel(), difficulty);
    EXPECT_EQ(tape->DivergedStep(), -1);
}

// A race restarted from the pause card ("Restart level") begins without the menu's start button:
// the unfinished race is dropped and the new one is recorded from its own build, and rebuilds
// identically.
TEST_F(ReplayWindowTest, ARaceRestartedFromThePauseReplaysHeadlessIdentically) {
    StartRace();
    const Ref<LadderMove> first(Player());
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_UP);
    Run(60);
    PushKey(SDL_KEYUP, SDL_SCANCODE_UP);
    Run(1);
    ClickOn("PauseButton");
    ASSERT_NE(Find("RestartLevelButton"), nullptr);
    ClickOn("RestartLevelButton");
    bool released = false;
    for (int frame = 0; frame < 1500 && !released; ++frame) {
        Run(1);
        released = !first && Player() && Player()->IsCanMove;
    }
    ASSERT_TRUE(released) << "no fresh race after the restart";
    EXPECT_FALSE(recorded) << "the dropped race was handed on";
    if (!ClimbToTheResult(450)) {
        EXPECT_TRUE(recorder->FinishNow());
    }
    ASSERT_TRUE(recorded) << "the restarted race was not recorded";
    EXPECT_GT(recorded->SecondHashes.size(), 5u);
    ExpectIdenticalHeadless(*recorded, "restarted");
}

// A whole race recorded in the window, watched in the replay window to its end: every step as
// recorded and the same outcome, though the viewer clicks where the HUD's pause button is, presses
// the race's keys (Escape, a side step), and turns, lowers and zooms the view with the mouse, the
// wheel, C and a finger on the way: none of it reaches the race, and the view moves as asked.
TEST_F(ReplayWindowTest, ARaceWatchedInTheReplayWindowToItsEndIsTheRecordedOneWhateverTheViewerDoes) {
    StartRace();
    const SDL_Point pause = WindowPoint(CentreOf("PauseButton"));
    const SDL_Point middle = WindowPoint({Width / 2.0f, Height / 2.0f});
    ASSERT_TRUE(ClimbToTheResult(6000)) << "the race never came to its result";
    ASSERT_TRUE(recorded);
    const Replay race = *recorded;
    constexpr float ViewerDegreesPerPixel = 0.3f;
    const std::string path = TempPath("watched");
    std::string error;
    ASSERT_TRUE(WriteReplayFile(path, race, error)) << error;
    CloseWindow();

    ReplayWindowOptions options;
    options.File = path;
    options.AssetsDir = RUNGWAY_ASSETS_DIR;
    options.DataHash = race.DataHash;
    options.FixedFrameTime = 1.0f / 30.0f;
    options.Speed = 8;
    options.CloseAtEnd = true;
    FreeLook moved;
    options.BeforeFrame = [&](int shown, const FreeLook& look) {
        if (shown == 5 || shown == 40) {
            PushMouse(SDL_MOUSEMOTION, pause);
            PushMouse(SDL_MOUSEBUTTONDOWN, pause);
            PushMouse(SDL_MOUSEBUTTONUP, pause);
        } else if (shown == 10) {
            PushKey(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
            PushKey(SDL_KEYDOWN, SDL_SCANCODE_A);
        } else if (shown == 12) {
            PushKey(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
            PushKey(SDL_KEYUP, SDL_SCANCODE_A);
        } else if (shown == 20) {
            PushMouse(SDL_MOUSEMOTION, middle);
            PushMouse(SDL_MOUSEBUTTONDOWN, middle);
        } else if (shown > 20 && shown < 30) {
            PushMouse(SDL_MOUSEMOTION, {middle.x + 15 * (shown - 20), middle.y - 5 * (shown - 20)});
        } else if (shown == 30) {
            PushMouse(SDL_MOUSEBUTTONUP, {middle.x + 150, middle.y - 50});
        } else if (shown == 32) {
            SDL_Event wheel{};
            wheel.type = SDL_MOUSEWHEEL;
            wheel.wheel.y = 2;
            SDL_PushEvent(&wheel);
        } else if (shown == 34) {
            moved = look;
            PushKey(SDL_KEYDOWN, SDL_SCANCODE_C);
            PushKey(SDL_KEYUP, SDL_SCANCODE_C);
        } else if (shown >= 45 && shown <= 47) {
            // One finger dragged 60 pixels to the right, over two moves.
            SDL_Event finger{};
            finger.type = shown == 45 ? SDL_FINGERDOWN : SDL_FINGERMOTION;
            finger.tfinger.touchId = 1;
            finger.tfinger.fingerId = 3;
            finger.tfinger.x = 0.5f + static_cast<float>(30 * (shown - 45)) / static_cast<float>(Width);
            finger.tfinger.y = 0.5f;
            SDL_PushEvent(&finger);
        } else if (shown == 48) {
            SDL_Event finger{};
            finger.type = SDL_FINGERUP;
            finger.tfinger.touchId = 1;
            finger.tfinger.fingerId = 3;
            finger.tfinger.x = 0.5f + 60.0f / static_cast<float>(Width);
            finger.tfinger.y = 0.5f;
            SDL_PushEvent(&finger);
        } else if (shown >= 50 && shown <= 52) {
            // Two fingers spread to twice their distance apart: a pinch, no turn.
            for (const int f : {4, 5}) {
                SDL_Event finger{};
                finger.type = shown == 50 ? SDL_FINGERDOWN : shown == 51 ? SDL_FINGERMOTION : SDL_FINGERUP;
                finger.tfinger.touchId = 1;
                finger.tfinger.fingerId = f;
                const float out = shown == 50 ? 0.1f : 0.2f;
                finger.tfinger.x = f == 4 ? 0.5f - out : 0.5f + out;
                finger.tfinger.y = 0.5f;
                SDL_PushEvent(&finger);
            }
        }
    };
    ReplayWindowResult result;
    options.Result = &result;
    EXPECT_EQ(RunReplayWindow(options), 0);
    EXPECT_EQ(result.Steps, static_cast<int>(race.Steps.size()));
    EXPECT_EQ(result.StepsRun, result.Steps);
    EXPECT_EQ(result.DivergedStep, -1);
    EXPECT_EQ(result.DivergedSecond, -1);
    EXPECT_EQ(result.Place, race.Place);
    EXPECT_EQ(result.Fell, race.Fell);
    EXPECT_GT(race.Place, 0) << "the recorded race was to end at the top";
    // The viewer's own view moved: turned by the mouse's drag to the right, lowered by its rise,
    // nearer by the wheel; then C put the race's camera back, a finger turned it again and a pinch
    // brought it nearer.
    EXPECT_NEAR(moved.Yaw, 150 * ViewerDegreesPerPixel, 0.5f);
    EXPECT_LT(moved.Raise, 0.0f);
    EXPECT_NEAR(moved.Zoom, 0.81f, 1e-3f);
    EXPECT_NEAR(result.View.Yaw, 60 * ViewerDegreesPerPixel, 0.5f);
    EXPECT_EQ(result.View.Raise, 0.0f);
    EXPECT_NEAR(result.View.Zoom, 0.5f, 1e-3f);

    // Paused mid-race with the view turned and raised, as a screenshot: the steps asked for and no
    // more, still the recorded race.
    for (const bool turned : {false, true}) {
        ReplayWindowOptions shot;
        shot.File = path;
        shot.AssetsDir = RUNGWAY_ASSETS_DIR;
        shot.DataHash = race.DataHash;
        shot.Frame = 300;
        shot.Yaw = turned ? 35.0f : 0.0f;
        shot.Raise = turned ? 20.0f : 0.0f;
        shot.Screenshot = (std::filesystem::path(RUNGWAY_SCREENS_DIR) / "replay" /
                           (turned ? "window-race-paused-turned.png" : "window-race-paused.png"))
                              .string();
        std::filesystem::create_directories(std::filesystem::path(shot.Screenshot).parent_path());
        std::filesystem::remove(shot.Screenshot);
        ReplayWindowResult paused;
        shot.Result = &paused;
        // Content registered again in this process is dressed again only from a clear catalogue.
        ResourceCatalogue::Reset();
        EXPECT_EQ(RunReplayWindow(shot), 0);
        EXPECT_EQ(paused.StepsRun, 300);
        EXPECT_EQ(paused.DivergedStep, -1);
        EXPECT_GT(std::filesystem::file_size(shot.Screenshot), 10000u);
    }
    std::filesystem::remove(path);
}

// The ghost of a real best run: a level climbed to the top in the window, kept by the window's
// keeper as the level's best, and the same level played again in a new game on the same replays
// folder (the same tower, seeded alike), the player a column aside: the translucent figure climbs
// where the recorded player climbed, beside him.
TEST_F(ReplayWindowTest, TheGhostOfARealBestRunClimbsBesideThePlayerInTheLevelPlayedAgain) {
    const std::filesystem::path folder = std::filesystem::path(In("replays"));
    recorder->OnRaceRecorded = [&](const Replay& replay) {
        recorded = replay;
        std::string error;
        EXPECT_TRUE(KeepReplay(folder.string(), 10, replay, error)) << error;
    };
    StartRace();
    const int level = DataManager::PlayerData()->CurrentLevel;
    ASSERT_TRUE(ClimbToTheResult(6000)) << "the first race never came to its result";
    ASSERT_TRUE(recorded);
    std::string error;
    const std::optional<Replay> best = ReadReplayFile(
        (folder / ("best-level-" + std::to_string(level) + ".rwr")).string(), std::nullopt, error);
    ASSERT_TRUE(best) << error;
    ASSERT_GT(best->Positions.size(), 50u);

    // A new game: a first run's record and services, the replays folder kept.
    scene.reset();
    SaveWriter::Flush();
    for (const char* name : {"pp.dat", "pp.dat.bak", "gs.dat"}) {
        std::filesystem::remove(In(name));
    }
    RaceSession::ResetProcessState(7);
    ResetGameServices();
    Input::Reset();
    EventSystem::Reset();
    Random::InitState(7);
    scene = std::make_unique<Scene>();
    BuildGameScene(*scene);
    BuildStage(*scene);
    auto& ghost = scene->CreateObject("Ghost").AddComponent<Ghost>();
    ghost.Folder = folder.string();
    StartRace();
    ASSERT_EQ(DataManager::PlayerData()->CurrentLevel, level);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_RIGHT);
    PushKey(SDL_KEYUP, SDL_SCANCODE_RIGHT);
    Run(20);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_UP);
    Run(75);
    ASSERT_TRUE(ghost.Showing()) << "no ghost of the best run";
    const Vector3 seen = ghost.Figure()->GetTransform().Position();
    EXPECT_NEAR(seen.y, Ghost::At(best->Positions, ghost.RaceTime()).y, 1e-3f);
    const float apart = Vector3::Distance(seen, Player()->GetTransform().Position());
    EXPECT_GT(apart, 0.3f) << "the ghost is inside the player";
    EXPECT_LT(apart, 4.0f) << "the ghost is not beside the player";
    Capture("ghost/real-best-run");
    PushKey(SDL_KEYUP, SDL_SCANCODE_UP);
    Run(1);
}

}  // namespace
