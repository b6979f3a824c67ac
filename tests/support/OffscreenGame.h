#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>

#include "content/GameContent.h"
#include "content/GameVisuals.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/core/Input.h"
#include "platform/core/Time.h"
#include "platform/scene/Scene.h"
#include "platform/ui/EventSystem.h"
#include "tests/support/BootedGame.h"

// The game in an offscreen window of 540 x 960 (canvas scale 0.5), booted from the shipped content
// with its looks; skipped where no GLES 3 context can be had. BeforeBuild runs once the content is
// registered and before the game scene and the stage are built. Frames run in real time.
class OffscreenGameTest : public GameServicesTest {
protected:
    static constexpr int Width = 540;
    static constexpr int Height = 960;

    void SetUp() override {
        GameServicesTest::SetUp();
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        Input::Reset();
        EventSystem::Reset();
        SdlBackendOptions options;
        options.Width = Width;
        options.Height = Height;
        options.VSync = false;
        options.Audio = false;
        options.SleepInBackground = false;
        options.FrameRate = 1000;
        // Frames of the game's own length, however long the software renderer takes to draw them.
        options.FixedFrameTime = 1.0f / 30.0f;
        backend = std::make_unique<SdlBackend>(options);
        if (!backend->Init()) {
            backend.reset();
            GTEST_SKIP() << "no GLES 3 context with SDL_VIDEODRIVER=offscreen (EGL with Mesa is needed)";
        }
        ASSERT_TRUE(RegisterGameContent(RUNGWAY_ASSETS_DIR));
        RegisterGameVisuals();
        Time::SetTargetFrameRate(30);
        BeforeBuild();
        scene = std::make_unique<Scene>();
        BuildGameScene(*scene);
        BuildStage(*scene);
    }

    void TearDown() override {
        scene.reset();
        if (backend) {
            backend->Shutdown();
        }
        backend.reset();
        Input::Reset();
        Input::SetFrameHook(nullptr);
        EventSystem::Reset();
        GameServicesTest::TearDown();
    }

    // Whether SetUp got as far as the built scene (it stops on a skip or a failed assertion).
    bool Started() const { return scene != nullptr; }

    virtual void BeforeBuild() {}

    void Run(int frames) { RunFrames(*backend, *scene, frames); }

    std::unique_ptr<SdlBackend> backend;
    std::unique_ptr<Scene> scene;
};
