#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bus/TarvWrapper.h"
#include "characters/LadderMove.h"
#include "content/GameContent.h"
#include "content/GameVisuals.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/core/Input.h"
#include "platform/core/Time.h"
#include "platform/render/ImageFile.h"
#include "platform/scene/Scene.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIImage.h"
#include "tests/support/BootedGame.h"

// The game in an offscreen window (540 x 960 unless WindowSize says otherwise, canvas scale 0.5 at
// that size), booted from the shipped content with its looks, driven by pushed mouse and key
// events; skipped where no GLES 3 context can be had. BeforeBuild runs once the content is
// registered and before the game scene and the stage are built. Frames are 1/30 s of game time
// however long the software renderer takes to draw them.
class OffscreenGameTest : public GameServicesTest {
protected:
    struct WindowPixels {
        int Width, Height;
    };

    void SetUp() override {
        GameServicesTest::SetUp();
        Width = WindowSize().Width;
        Height = WindowSize().Height;
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // English whatever this machine prefers, unless the test asked for a language first.
        ::setenv("SDL_PREFERRED_LOCALES", "en_GB", 0);
        Input::Reset();
        EventSystem::Reset();
        SdlBackendOptions options;
        options.Width = Width;
        options.Height = Height;
        options.VSync = false;
        options.Audio = false;
        options.SleepInBackground = false;
        options.FrameRate = 1000;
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

    virtual WindowPixels WindowSize() const { return {540, 960}; }
    virtual void BeforeBuild() {}

    // Whether SetUp got as far as the built scene (it stops on a skip or a failed assertion).
    bool Started() const { return scene != nullptr; }

    virtual void Run(int frames) { RunFrames(*backend, *scene, frames); }

    // Runs frames until the main screen is up and the loading cover has gone.
    void Boot() {
        for (int frame = 0; frame < 2000; ++frame) {
            Run(1);
            SceneObject* cover = Find("Cover");
            const UIImage* image = cover ? cover->GetComponent<UIImage>() : nullptr;
            if (Find("StartButton") && image && image->Tint.a <= 0) {
                return;
            }
        }
        FAIL() << "the main screen never came up";
    }

    void Show(TARV::Entity screen) {
        Assets::Scripts::Utils::TarvWrapper::ChangeUIStateWithoutPreloadScreen(screen);
        Run(8);
    }

    // Runs frames until the widget is shown (at most maxFrames); whether it came.
    bool RunUntilShown(const std::string& name, int maxFrames) {
        for (int frame = 0; frame < maxFrames && !Find(name); ++frame) {
            Run(1);
        }
        return Find(name) != nullptr;
    }

    // The shown UI object of that name (the last one found), or nullptr.
    SceneObject* Find(const std::string& name) const {
        SceneObject* found = nullptr;
        for (RectTransform* rect : scene->FindObjectsOfType<RectTransform>(true)) {
            if (rect->GetObject().Name == name && rect->GetObject().ActiveInHierarchy()) {
                found = &rect->GetObject();
            }
        }
        return found;
    }
    // The screen rectangle of the shown widget of that name; fails the test when there is none.
    Rect RectOf(const std::string& name) const {
        SceneObject* object = Find(name);
        EXPECT_NE(object, nullptr) << "no shown widget named " << name;
        return object ? object->GetComponent<RectTransform>()->ScreenRect() : Rect();
    }
    Vector2 CentreOf(const std::string& name) const { return RectOf(name).Center(); }
    std::string TextOf(const std::string& name) const {
        SceneObject* object = Find(name);
        const ::Text* text = object ? object->GetComponent<::Text>() : nullptr;
        return text ? text->GetText() : "<no text " + name + ">";
    }

    // Draws one more frame, keeps it in `shot` and writes it as build/screens/<name>.png (name may
    // hold a subfolder).
    void Capture(const std::string& name) {
        backend->RequestCapture();
        Run(1);
        shot = backend->LastCapture();
        ASSERT_EQ(shot.Width, Width);
        ASSERT_EQ(shot.Height, Height);
        const std::filesystem::path file = std::filesystem::path(RUNGWAY_SCREENS_DIR) / (name + ".png");
        std::filesystem::create_directories(file.parent_path());
        std::string error;
        EXPECT_TRUE(WritePng(file.string(), shot, &error)) << error;
    }

    // Window coordinates (origin top left) of a screen point (origin bottom left).
    SDL_Point WindowPoint(Vector2 p) const {
        int windowWidth = 0, windowHeight = 0;
        SDL_GetWindowSize(backend->Window(), &windowWidth, &windowHeight);
        return {static_cast<int>(p.x * static_cast<float>(windowWidth) / static_cast<float>(Width)),
                static_cast<int>((static_cast<float>(Height) - p.y) * static_cast<float>(windowHeight) /
                                 static_cast<float>(Height))};
    }
    static void PushMouse(Uint32 type, SDL_Point at) {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.x = at.x;
            event.motion.y = at.y;
        } else {
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.button.x = at.x;
            event.button.y = at.y;
        }
        SDL_PushEvent(&event);
    }
    static void PushKey(Uint32 type, SDL_Scancode code) {
        SDL_Event event{};
        event.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = code;
        event.key.keysym.sym = SDL_GetKeyFromScancode(code);
        SDL_PushEvent(&event);
    }
    // A mouse click on the shown widget, down and up before the next frame.
    void ClickOn(const std::string& name) {
        const SDL_Point at = WindowPoint(CentreOf(name));
        PushMouse(SDL_MOUSEMOTION, at);
        PushMouse(SDL_MOUSEBUTTONDOWN, at);
        PushMouse(SDL_MOUSEBUTTONUP, at);
        Run(2);
    }

    // A climb held up under a gap with nothing to close it, with Up held: Up let go, a step aside
    // (three to the left, then three to the right, and so on, counted in taps), settle frames and
    // Up held again.
    void StepAsideWithKeys(int& taps, int settle) {
        PushKey(SDL_KEYUP, SDL_SCANCODE_UP);
        Run(1);
        const SDL_Scancode side = (taps++ / 3) % 2 == 0 ? SDL_SCANCODE_LEFT : SDL_SCANCODE_RIGHT;
        PushKey(SDL_KEYDOWN, side);
        PushKey(SDL_KEYUP, side);
        Run(settle);
        PushKey(SDL_KEYDOWN, SDL_SCANCODE_UP);
    }

    LadderMove* Player() const {
        for (LadderMove* move : scene->FindObjectsOfType<LadderMove>()) {
            if (move->IsPlayer) {
                return move;
            }
        }
        return nullptr;
    }

    int Width = 540;
    int Height = 960;
    std::unique_ptr<SdlBackend> backend;
    std::unique_ptr<Scene> scene;
    Image shot;
};
