#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "bus/TarvWrapper.h"
#include "characters/LadderMove.h"
#include "content/GameContent.h"
#include "content/GameVisuals.h"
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
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "replay/RaceRecorder.h"
#include "replay/ReplayTape.h"
#include "services/AudioData.h"
#include "sim/ReplayCheck.h"
#include "sim/Simulator.h"
#include "tests/game/SaveTestSupport.h"
#include "tests/support/OffscreenGame.h"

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

    const std::string path =
        (std::filesystem::path(::testing::TempDir()) / ("window-race-" + std::to_string(::getpid()) + ".rwr"))
            .string();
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

    // The window goes; the rebuild has nothing of it but the file.
    scene.reset();
    backend->Shutdown();
    backend.reset();
    ResourceCatalogue::Reset();
    Input::Reset();
    std::ostringstream out, err;
    EXPECT_EQ(CheckReplay(path, RUNGWAY_ASSETS_DIR, out, err), 0) << err.str();
    EXPECT_NE(out.str().find("identical to the recording"), std::string::npos) << out.str();
    std::filesystem::remove(path);
}

}  // namespace
