/*
 * Drives the SDL backend from the outside: tests queue made-up SDL events or run frames, then look
 * at what reached the probes in the scene, the global input state or the captured image. Queued
 * events have no effect until PollInput handles them. The fixture opens a window without audio and
 * skips the test where none can be had. Tests that need other options replace the backend, and the
 * scene is always destroyed before the backend it ran with. The window icon test at the end needs
 * no window.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/backend/sdl/SdlBackend.h"
#include "platform/backend/sdl/WindowIcon.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PointerInput.h"
#include "platform/render/Camera.h"
#include "platform/render/InstancedRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/Scene.h"
#include "tests/support/WindowedGame.h"

namespace {

class PauseProbe : public Component {
public:
    // One entry per call, true for pause and false for resume, so a doubled notification shows up
    // as an extra entry.
    std::vector<bool> Calls;

protected:
    void OnApplicationPause(bool paused) override { Calls.push_back(paused); }
};

// SDL_PushEvent copies the event into the queue, so the local may go out of scope at once. Fields
// not set here stay zero.
void PushWindowEvent(Uint8 kind) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = kind;
    SDL_PushEvent(&event);
}

// Fills in only the keycode and modifiers; the scancode stays zero and no key-up follows.
void PushKey(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    event.key.keysym.mod = mod;
    SDL_PushEvent(&event);
}

class PressProbe : public Component {
public:
    // Keeps the handlers' names in call order, since the order of UpAsButton and Up is part of
    // what is tested.
    std::vector<std::string> Calls;

protected:
    void OnMouseDown() override { Calls.push_back("Down"); }
    void OnMouseUpAsButton() override { Calls.push_back("UpAsButton"); }
    void OnMouseUp() override { Calls.push_back("Up"); }
};

// Takes window units with the origin at the top left, as SDL reports the mouse, and not the
// drawable pixels that Camera uses.
void PushButton(Uint32 type, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
}

class SdlBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Time, pointer and render settings are global and would otherwise carry over from an
        // earlier test.
        Time::Reset();
        PointerInput::Reset();
        RenderSettings::Reset();
        UseOffscreenVideo();
        SdlBackendOptions options;
        options.Audio = false;
        options.VSync = false;
        // Lets PollInput return while the window is in the background, which several tests bring
        // about on purpose.
        options.SleepInBackground = false;
        options.FixedFrameTime = 1.0f / 30.0f;
        backend = std::make_unique<SdlBackend>(options);
        if (!backend->Init()) {
            // Puts the captured log into the skip message, so a skipped run tells why no window
            // opened.
            std::string why;
            for (const auto& entry : log.Entries()) {
                why += entry.Text + "; ";
            }
            // Cleared so that TearDown does not shut down a backend that failed to start.
            backend.reset();
            GTEST_SKIP() << "no OpenGL ES 3 window here (try SDL_VIDEODRIVER=offscreen with Mesa): " << why;
        }
        scene = std::make_unique<Scene>();
        probe = &scene->CreateObject("Probe").AddComponent<PauseProbe>();
        // Whatever the window system queued at start-up is not part of a test.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        scene.reset();
        if (backend) {
            backend->Shutdown();
        }
        PointerInput::Reset();
        Time::Reset();
    }

    // A camera on +z looking at the origin.
    Camera& AddCamera() {
        // The view runs level at height 1 through (0, 1, 0), the point where the tests place their
        // box, so the box appears in the middle of the image.
        SceneObject& object = scene->CreateObject("Camera");
        object.Tag = "MainCamera";
        object.GetTransform().SetPosition({0, 1, 6});
        object.GetTransform().LookAt(Vector3(0, 1, 0));
        return object.AddComponent<Camera>();
    }

    LogCapture log;
    std::unique_ptr<SdlBackend> backend;
    std::unique_ptr<Scene> scene;
    // Points into the scene, so it has to be fetched again whenever a test builds a new one.
    PauseProbe* probe = nullptr;
};

TEST_F(SdlBackendTest, FocusAndMinimiseEventsPauseAndResumeTheAppOnce) {
    struct Case {
        std::vector<Uint8> Events;
        std::vector<bool> Calls;
    };
    // The rows run on one backend and each starts from the state the last one left. Row three
    // minimises and loses focus but pauses once, because the app is already paused at the second
    // event; row four resumes once for the same reason.
    const Case cases[] = {
        {{SDL_WINDOWEVENT_FOCUS_LOST}, {true}},
        {{SDL_WINDOWEVENT_FOCUS_GAINED}, {false}},
        {{SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_LOST}, {true}},
        {{SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED}, {false}},
        // Regained focus without losing it first changes nothing.
        {{SDL_WINDOWEVENT_FOCUS_GAINED}, {}},
        {{SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}, {true, false}},
    };
    for (const Case& c : cases) {
        // Clears only the record; whether the app is paused carries over to the next row.
        probe->Calls.clear();
        for (Uint8 kind : c.Events) {
            PushWindowEvent(kind);
        }
        ASSERT_TRUE(backend->PollInput(*scene));
        EXPECT_EQ(probe->Calls, c.Calls) << "after " << c.Events.size() << " events";
    }
}

TEST_F(SdlBackendTest, ClosingTheWindowEndsTheLoopAfterAFinalPause) {
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    // False tells the loop to end; the pause has been delivered by then, within the same poll.
    EXPECT_FALSE(backend->PollInput(*scene));
    EXPECT_EQ(probe->Calls, std::vector<bool>{true});
}

TEST_F(SdlBackendTest, QuitWhileInTheBackgroundDoesNotPauseTwice) {
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_TRUE(backend->PollInput(*scene));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // The app was paused when focus went, so quitting adds no second call and the record still
    // holds a single true.
    EXPECT_FALSE(backend->PollInput(*scene));
    EXPECT_EQ(probe->Calls, std::vector<bool>{true});
    EXPECT_EQ(RunFrames(*backend, *scene, 5), 0) << "the loop stays stopped";
}

TEST_F(SdlBackendTest, BackgroundWaitEndsWhenTheWindowComesBack) {
    // Options are passed when the backend is made, so turning on SleepInBackground takes a new
    // backend and with it a new scene and probe.
    scene.reset();
    backend->Shutdown();
    SdlBackendOptions options;
    options.Audio = false;
    options.VSync = false;
    options.SleepInBackground = true;
    backend = std::make_unique<SdlBackend>(options);
    ASSERT_TRUE(backend->Init());
    scene = std::make_unique<Scene>();
    probe = &scene->CreateObject("Probe").AddComponent<PauseProbe>();
    // The new window may have queued focus events of its own, which would mix with the two pushed
    // below.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    // Queued before the poll because the test has one thread: nobody could push it while PollInput
    // waits in the background.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(backend->PollInput(*scene));
    EXPECT_EQ(probe->Calls, (std::vector<bool>{true, false}));
    EXPECT_FALSE(backend->InBackground());
}

TEST_F(SdlBackendTest, F11AndAltEnterToggleFullscreen) {
    struct Case {
        SDL_Keycode Key;
        Uint16 Mod;
        bool Fullscreen;
    };
    // Each row starts in the mode the last one left: F11 turns fullscreen on and off, left
    // Alt+Enter turns it on, plain Enter leaves it on, and right Alt+Enter turns it off.
    const Case cases[] = {
        {SDLK_F11, KMOD_NONE, true},    {SDLK_F11, KMOD_NONE, false},    {SDLK_RETURN, KMOD_LALT, true},
        {SDLK_RETURN, KMOD_NONE, true}, {SDLK_RETURN, KMOD_RALT, false},
    };
    for (const Case& c : cases) {
        PushKey(c.Key, c.Mod);
        ASSERT_TRUE(backend->PollInput(*scene));
        EXPECT_EQ(backend->IsFullscreen(), c.Fullscreen) << SDL_GetKeyName(c.Key) << " mod " << c.Mod;
    }
}

TEST_F(SdlBackendTest, TheMouseDrivesThePointerInDrawablePixelsFromTheBottomLeft) {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(backend->Window(), &w, &h);
    ASSERT_GT(w, 0);
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    // Off centre and different on each axis, so that swapped axes or a missing vertical flip would
    // change the result.
    press.button.x = w / 4;
    press.button.y = h / 8;
    SDL_PushEvent(&press);
    ASSERT_TRUE(backend->PollInput(*scene));
    EXPECT_TRUE(Input::PointerHeld());
    EXPECT_TRUE(Input::PointerPressedThisFrame());
    // Mouse events come in window units but the pointer is in drawable pixels, and the two differ
    // on high-density screens. With an 800 by 480 window and a drawable twice that size, the click
    // at (200, 60) becomes (400, 960 - 120) = (400, 840).
    const float sx = static_cast<float>(Camera::ScreenWidth()) / static_cast<float>(w);
    const float sy = static_cast<float>(Camera::ScreenHeight()) / static_cast<float>(h);
    EXPECT_FLOAT_EQ(Input::PointerPosition().x, static_cast<float>(w / 4) * sx);
    EXPECT_FLOAT_EQ(Input::PointerPosition().y,
                    static_cast<float>(Camera::ScreenHeight()) - static_cast<float>(h / 8) * sy);

    // Copies the press, so the release happens at the same place and only the type differs.
    SDL_Event release = press;
    release.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&release);
    ASSERT_TRUE(backend->PollInput(*scene));
    EXPECT_FALSE(Input::PointerHeld());
    EXPECT_TRUE(Input::PointerReleasedThisFrame());
}

// Clicks in the window reach colliders under the pointer, both as a held press over two polls and
// as a quick click that went down and up between two polls; a click elsewhere reaches nothing.
TEST_F(SdlBackendTest, MouseClicksPressTheColliderUnderThePointer) {
    Camera& camera = AddCamera();
    SceneObject& box = scene->CreateObject("Box");
    box.GetTransform().SetPosition({0, 1, 0});
    box.AddComponent<BoxCollider>();
    PressProbe& target = box.AddComponent<PressProbe>();
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(backend->Window(), &w, &h);
    ASSERT_GT(w, 0);
    // The box's centre in window coordinates (origin top left, window units).
    const Vector3 onScreen = camera.WorldToScreenPoint(Vector3(0, 1, 0));
    const int boxX =
        static_cast<int>(onScreen.x * static_cast<float>(w) / static_cast<float>(Camera::ScreenWidth()));
    // Screen points count up from the bottom while the window counts down from the top, hence the
    // subtraction from h.
    const int boxY =
        h - static_cast<int>(onScreen.y * static_cast<float>(h) / static_cast<float>(Camera::ScreenHeight()));
    const std::vector<std::string> tap{"Down", "UpAsButton", "Up"};
    struct Case {
        const char* name;
        int x;
        int y;
        bool sameFrame;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"held over two polls", boxX, boxY, false, tap},
        {"down and up in one poll", boxX, boxY, true, tap},
        {"beside the box", 2, 2, false, {}},
        {"beside the box, quick", 2, 2, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        target.Calls.clear();
        PushButton(SDL_MOUSEBUTTONDOWN, c.x, c.y);
        // Without the poll in between, press and release are handled together, and the click must
        // still give all three calls in order.
        if (!c.sameFrame) {
            ASSERT_TRUE(backend->PollInput(*scene));
            // While the button is held a collider is pressed only in the rows that expect a tap;
            // beside the box there is none.
            EXPECT_EQ(PointerInput::PressedCollider() != nullptr, !c.expected.empty());
        }
        PushButton(SDL_MOUSEBUTTONUP, c.x, c.y);
        ASSERT_TRUE(backend->PollInput(*scene));
        EXPECT_EQ(target.Calls, c.expected);
        // Holds after a miss as well as after a hit: a release leaves no press behind for the next
        // row.
        EXPECT_EQ(PointerInput::PressedCollider(), nullptr);
        EXPECT_FALSE(PointerInput::IsPressed());
    }
}

TEST_F(SdlBackendTest, RealFrameTimesAreClampedToAThirdOfASecond) {
    // The fixture's backend has a fixed frame time, so a new one without it is needed to measure
    // the real clock.
    scene.reset();
    backend->Shutdown();
    SdlBackendOptions options;
    options.Audio = false;
    options.VSync = false;
    backend = std::make_unique<SdlBackend>(options);
    ASSERT_TRUE(backend->Init());
    scene = std::make_unique<Scene>();
    // Sets the starting point, so that the next call measures the delay; its own result does not
    // matter.
    backend->FrameTime();
    SDL_Delay(450);
    // The 0.45 s wait is longer than the limit and is cut down to it. The call after it returns a
    // short time, so the part cut off is not carried over.
    EXPECT_FLOAT_EQ(backend->FrameTime(), Time::MaximumDeltaTime);
    const float quick = backend->FrameTime();
    EXPECT_GE(quick, 0.0f);
    EXPECT_LT(quick, Time::MaximumDeltaTime);
}

TEST_F(SdlBackendTest, DrawsTheLitSceneThroughTheMainCamera) {
    AddCamera();
    SceneObject& box = scene->CreateObject("Box");
    box.GetTransform().SetPosition({0, 1, 0});
    auto& renderer = box.AddComponent<MeshRenderer>();
    renderer.SharedMesh = Mesh::Box();
    renderer.SharedMaterial = std::make_shared<Material>();
    renderer.SharedMaterial->SetMainColor(Color::Red());
    // Asked for before the frame runs, because the image is taken while that frame is drawn.
    backend->RequestCapture();
    ASSERT_EQ(RunFrames(*backend, *scene, 1), 1);
    const Image& image = backend->LastCapture();
    ASSERT_EQ(image.Width, Camera::ScreenWidth());
    ASSERT_EQ(image.Height, Camera::ScreenHeight());
    auto pixel = [&](int x, int y) {
        // Four bytes per pixel in rows without padding, the top row first.
        return &image.Pixels[static_cast<std::size_t>((y * image.Width + x) * 4)];
    };
    const std::uint8_t* centre = pixel(image.Width / 2, image.Height / 2);
    // Wide limits, since lighting changes the exact shade: the centre only has to be clearly red.
    EXPECT_GT(centre[0], 120);
    EXPECT_LT(centre[1], 60);
    EXPECT_LT(centre[2], 60);
    // The top of the frame is sky: blue over red.
    const std::uint8_t* top = pixel(image.Width / 2, 4);
    EXPECT_GT(top[2], top[0] + 40);
    EXPECT_EQ(backend->GetRenderer()->LastStats().DrawCalls, 2) << "sky and one box";
    // One triangle for the sky and twelve for the box, two for each of its six faces.
    EXPECT_EQ(backend->GetRenderer()->LastStats().Triangles, 1 + 12);
}

TEST_F(SdlBackendTest, DrawCallsDoNotGrowWithTheNumberOfInstances) {
    AddCamera();
    SceneObject& column = scene->CreateObject("Column");
    auto& instanced = column.AddComponent<InstancedRenderer>();
    instanced.SharedMesh = Mesh::Box();
    instanced.PartScale = Vector3(0.2f, 0.2f, 0.2f);
    std::vector<int> calls;
    // The same object is refilled for each count, so only the number of points differs between the
    // three frames.
    for (int count : {10, 1000, 20000}) {
        std::vector<Vector3> points;
        for (int i = 0; i < count; ++i) {
            // Rows of 20 points, 0.1 apart from x = -1 to 0.9, with each row 0.01 higher. Point 45
            // lies in column 5 of row 2, at (-0.5, 0.02, 0).
            points.emplace_back(static_cast<float>(i % 20) * 0.1f - 1, static_cast<float>(i / 20) * 0.01f, 0);
        }
        instanced.SetPoints(std::move(points));
        RunFrames(*backend, *scene, 1);
        calls.push_back(backend->GetRenderer()->LastStats().DrawCalls);
        // Asks only that something was drawn, not that all points were, so the draw call count
        // below cannot pass on an empty frame.
        EXPECT_GT(backend->GetRenderer()->LastStats().Instances, 0);
    }
    // One call for the sky and one for all the instances together, at 10 points as at 20000.
    EXPECT_EQ(calls, (std::vector<int>{2, 2, 2}));
}

TEST(WindowIconTest, IsARoundOpaqueBadgeWithTransparentCorners) {
    constexpr int size = 64;
    const std::vector<std::uint8_t> icon = MakeWindowIcon(size);
    ASSERT_EQ(icon.size(), static_cast<std::size_t>(size * size * 4));
    // Four bytes per pixel with alpha last, hence the offset of 3.
    auto alpha = [&](int x, int y) { return icon[static_cast<std::size_t>((y * size + x) * 4 + 3)]; };
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_EQ(alpha(size - 1, size - 1), 0);
    EXPECT_EQ(alpha(size / 2, size / 2), 255);
    // The ladder's rail is dark against the warm disc.
    const std::uint8_t* rail = &icon[static_cast<std::size_t>((size / 2 * size + size / 2 + 10) * 4)];
    // Both samples lie on the middle row, the rail 10 pixels right of the centre and the disc 27
    // pixels left of it. That is still inside the badge, whose half width is at most 32. Only the
    // first colour byte is compared.
    const std::uint8_t* disc = &icon[static_cast<std::size_t>((size / 2 * size + size / 2 - 27) * 4)];
    EXPECT_LT(rail[0], disc[0]);
}

}  // namespace
