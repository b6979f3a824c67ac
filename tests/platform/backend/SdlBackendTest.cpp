/*
 * Runs a real SdlBackend on an offscreen window and checks what the game sees of it. Tests queue
 * synthetic SDL events, let PollInput take them in, then read the global Input state, the calls
 * recorded by probe components, or the renderer's statistics and captured pixels. The fixture
 * creates the backend before the scene and destroys them the other way round, and tests that need
 * other options repeat that order themselves. Where no OpenGL ES 3 window can be made the
 * fixture's tests are skipped; the icon test at the end needs no window.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/sdl/SdlBackend.h"
#include "platform/backend/sdl/WindowIcon.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/SafeArea.h"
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
#include "platform/storage/FileIO.h"
#include "platform/storage/SaveWriter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIImage.h"
#include "tests/support/WindowedGame.h"

namespace {

// Keeps the callbacks in order with their argument, so a test can tell one pause from two and a
// pause from a resume.
class PauseProbe : public Component {
public:
    std::vector<bool> Calls;

protected:
    void OnApplicationPause(bool paused) override { Calls.push_back(paused); }
};

// SDL copies the event into its queue, so the local may go. Nothing reaches the backend until the
// next PollInput.
void PushWindowEvent(Uint8 kind) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = kind;
    SDL_PushEvent(&event);
}

// Sets the key code and modifiers but leaves the scancode at zero. A test that needs a physical
// key fills in the event itself.
void PushKey(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    event.key.keysym.mod = mod;
    SDL_PushEvent(&event);
}

// Records the names in call order, because the order of the two release callbacks is part of what
// is checked.
class PressProbe : public Component {
public:
    std::vector<std::string> Calls;

protected:
    void OnMouseDown() override { Calls.push_back("Down"); }
    void OnMouseUpAsButton() override { Calls.push_back("UpAsButton"); }
    void OnMouseUp() override { Calls.push_back("Up"); }
};

// The position is in window units from the top left, as SDL reports the mouse, not in drawable
// pixels.
void PushButton(Uint32 type, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
}

// A finger event at a point given in drawable pixels from the bottom left (SDL wants 0..1 of the
// window from the top left).
void PushFinger(Uint32 type, SDL_FingerID finger, Vector2 screen) {
    SDL_Event event{};
    event.type = type;
    // The fingers share one touch device and differ by fingerId alone.
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = finger;
    event.tfinger.x = screen.x / static_cast<float>(Camera::ScreenWidth());
    // Flips the axis: on a drawable 1000 pixels high, a point 200 from the bottom becomes 0.8 from
    // the top. The screen size is read from Camera, so the backend has to be initialised first.
    event.tfinger.y = 1 - screen.y / static_cast<float>(Camera::ScreenHeight());
    SDL_PushEvent(&event);
}

class SdlBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // These hold static state that would otherwise carry over from the test before.
        Time::Reset();
        PointerInput::Reset();
        RenderSettings::Reset();
        UseOffscreenVideo();
        SdlBackendOptions options;
        options.Audio = false;
        options.VSync = false;
        // Tests poll while the window is out of focus; with sleeping on, such a poll would wait
        // for an event instead of returning.
        options.SleepInBackground = false;
        // A fixed step keeps frames independent of how fast the machine runs.
        options.FixedFrameTime = 1.0f / 30.0f;
        backend = std::make_unique<SdlBackend>(options);
        if (!backend->Init()) {
            std::string why;
            for (const auto& entry : log.Entries()) {
                why += entry.Text + "; ";
            }
            // TearDown still runs after a skip, and the empty pointer tells it there is nothing to
            // shut down. The log captured since construction supplies the reason in the message.
            backend.reset();
            GTEST_SKIP() << "no OpenGL ES 3 window here (try SDL_VIDEODRIVER=offscreen with Mesa): " << why;
        }
        scene = std::make_unique<Scene>();
        // The scene owns the probe, so this pointer dangles once the scene is reset. Tests that
        // rebuild the scene assign it again.
        probe = &scene->CreateObject("Probe").AddComponent<PauseProbe>();
        // Whatever the window system queued at start-up is not part of a test.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        // The scene goes while the backend still exists, so its components are destroyed before
        // the window and renderer are shut down.
        scene.reset();
        EventSystem::Reset();
        Input::SetFrameHook(nullptr);
        if (backend) {
            backend->Shutdown();
        }
        PointerInput::Reset();
        Time::Reset();
    }

    // A camera on +z looking at the origin.
    Camera& AddCamera() {
        SceneObject& object = scene->CreateObject("Camera");
        object.Tag = "MainCamera";
        object.GetTransform().SetPosition({0, 1, 6});
        // The view is level at height 1, so an object at (0, 1, 0) appears in the centre of the
        // frame. The click and drawing tests rely on that.
        object.GetTransform().LookAt(Vector3(0, 1, 0));
        return object.AddComponent<Camera>();
    }

    // Declared first, so it is already recording when the backend starts and is the last member
    // destroyed.
    LogCapture log;
    std::unique_ptr<SdlBackend> backend;
    std::unique_ptr<Scene> scene;
    PauseProbe* probe = nullptr;
};

TEST_F(SdlBackendTest, FocusAndMinimiseEventsPauseAndResumeTheAppOnce) {
    struct Case {
        std::vector<Uint8> Events;
        std::vector<bool> Calls;
    };
    // The cases share one backend and run in this order, each starting from the state the previous
    // one left. Minimising also takes the focus, so that pair must pause once, and the restoring
    // pair must resume once.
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
        // Clears the record but not the backend's idea of being in the background, which the next
        // case builds on.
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
    EXPECT_FALSE(backend->PollInput(*scene));
    // The window never lost focus here, so the single pause comes from closing it.
    EXPECT_EQ(probe->Calls, std::vector<bool>{true});
}

TEST_F(SdlBackendTest, QuitWhileInTheBackgroundDoesNotPauseTwice) {
    // The focus loss already delivers the pause, so quitting has to notice that the app is in the
    // background and add no second one.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_TRUE(backend->PollInput(*scene));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(backend->PollInput(*scene));
    EXPECT_EQ(probe->Calls, std::vector<bool>{true});
    // A stopped backend must not start again: of five frames asked for, none runs.
    EXPECT_EQ(RunFrames(*backend, *scene, 5), 0) << "the loop stays stopped";
}

TEST_F(SdlBackendTest, BackgroundWaitEndsWhenTheWindowComesBack) {
    // Replaces the fixture's backend, since sleeping is chosen when it is constructed. The scene
    // goes first, as in TearDown.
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
    // The new window queues its own start-up events, which could change the recorded pauses.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    // Queued before the poll on purpose: a sleeping backend waits inside PollInput, and without
    // this event the test would hang. Both changes are still passed on, pause first.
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
    // Each row starts from the mode the last one left: F11 turns fullscreen on and off, left Alt
    // with Enter turns it on, Enter alone leaves it on, right Alt with Enter turns it off.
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
    // The width is a divisor below, so a window without a size stops the test here.
    ASSERT_GT(w, 0);
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    // Different fractions for x and y, neither of them a half, so swapped axes or a missing flip
    // give a wrong position.
    press.button.x = w / 4;
    press.button.y = h / 8;
    SDL_PushEvent(&press);
    ASSERT_TRUE(backend->PollInput(*scene));
    EXPECT_TRUE(Input::PointerHeld());
    EXPECT_TRUE(Input::PointerPressedThisFrame());
    // Drawable pixels per window unit, above 1 on high-density displays. With a 400 x 800 window
    // and an 800 x 1600 drawable, a click at (100, 100) becomes (200, 1600 - 200) = (200, 1400).
    const float sx = static_cast<float>(Camera::ScreenWidth()) / static_cast<float>(w);
    const float sy = static_cast<float>(Camera::ScreenHeight()) / static_cast<float>(h);
    EXPECT_FLOAT_EQ(Input::PointerPosition().x, static_cast<float>(w / 4) * sx);
    EXPECT_FLOAT_EQ(Input::PointerPosition().y,
                    static_cast<float>(Camera::ScreenHeight()) - static_cast<float>(h / 8) * sy);

    SDL_Event release = press;
    release.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&release);
    ASSERT_TRUE(backend->PollInput(*scene));
    EXPECT_FALSE(Input::PointerHeld());
    EXPECT_TRUE(Input::PointerReleasedThisFrame());
}

// Fingers: the first one down is the pointer; the others, while it touches, are further touches
// with small ids of their own, in drawable pixels from the bottom left.
TEST_F(SdlBackendTest, FingersAfterTheFirstAreFurtherTouches) {
    const Vector2 a(100, 200);
    const Vector2 b(300, 500);
    PushFinger(SDL_FINGERDOWN, 70, a);
    PushFinger(SDL_FINGERDOWN, 90, b);
    ASSERT_TRUE(backend->PollInput(*scene));
    EXPECT_TRUE(Input::PointerPressedThisFrame());
    // The position went through SDL's 0..1 range and back, so half a pixel of rounding is allowed.
    EXPECT_NEAR(Input::PointerPosition().x, a.x, 0.5f);
    EXPECT_NEAR(Input::PointerPosition().y, a.y, 0.5f);
    // The pointer's finger is not in this list, while TouchCount includes it. The id is the small
    // number 1, not SDL's 90.
    ASSERT_EQ(Input::ExtraTouchCount(), 1);
    EXPECT_EQ(Input::ExtraTouch(0).Id, 1);
    EXPECT_TRUE(Input::ExtraTouch(0).PressedThisFrame);
    EXPECT_TRUE(Input::ExtraTouch(0).Held);
    EXPECT_NEAR(Input::ExtraTouch(0).Position.x, b.x, 0.5f);
    EXPECT_NEAR(Input::ExtraTouch(0).Position.y, b.y, 0.5f);
    EXPECT_EQ(Input::TouchCount(), 2);

    // The second finger moves, a third taps within one poll.
    PushFinger(SDL_FINGERMOTION, 90, b + Vector2(40, -30));
    PushFinger(SDL_FINGERDOWN, 95, {400, 100});
    // Down and up arrive in one poll, so the tap must appear in that frame as both pressed and
    // released, and not held. Otherwise a quick tap would be lost.
    PushFinger(SDL_FINGERUP, 95, {400, 100});
    ASSERT_TRUE(backend->PollInput(*scene));
    EXPECT_TRUE(Input::PointerHeld());
    EXPECT_FALSE(Input::PointerPressedThisFrame());
    ASSERT_EQ(Input::ExtraTouchCount(), 2);
    EXPECT_FALSE(Input::ExtraTouch(0).PressedThisFrame);
    EXPECT_NEAR(Input::ExtraTouch(0).Position.x, b.x + 40, 0.5f);
    EXPECT_NEAR(Input::ExtraTouch(0).Position.y, b.y - 30, 0.5f);
    EXPECT_EQ(Input::ExtraTouch(1).Id, 2);
    EXPECT_TRUE(Input::ExtraTouch(1).PressedThisFrame);
    EXPECT_TRUE(Input::ExtraTouch(1).ReleasedThisFrame);
    EXPECT_FALSE(Input::ExtraTouch(1).Held);

    // The first finger lifts; the second stays a further touch (its widget keeps it) and the next
    // finger down is the pointer again.
    PushFinger(SDL_FINGERUP, 70, a);
    ASSERT_TRUE(backend->PollInput(*scene));
    EXPECT_TRUE(Input::PointerReleasedThisFrame());
    // The third finger's tap was listed for one frame and is gone now. The remaining touch keeps
    // id 1 although the pointer is free.
    ASSERT_EQ(Input::ExtraTouchCount(), 1);
    EXPECT_EQ(Input::ExtraTouch(0).Id, 1);
    PushFinger(SDL_FINGERDOWN, 71, a);
    ASSERT_TRUE(backend->PollInput(*scene));
    EXPECT_TRUE(Input::PointerPressedThisFrame());
    EXPECT_EQ(Input::ExtraTouchCount(), 1);

    // Going to the background lets every finger go.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushFinger(SDL_FINGERUP, 71, a);
    ASSERT_TRUE(backend->PollInput(*scene));
    ASSERT_EQ(Input::ExtraTouchCount(), 1);
    // A touch that is let go stays listed for one frame so that its user sees the release; the
    // poll after that empties the list.
    EXPECT_TRUE(Input::ExtraTouch(0).ReleasedThisFrame);
    ASSERT_TRUE(backend->PollInput(*scene));
    EXPECT_EQ(Input::ExtraTouchCount(), 0);
    EXPECT_EQ(Input::TouchCount(), 0);
}

// Two fingers on two widgets through the window: an arrow held by one, the stick dragged by the
// other; the arrow stays pressed until its own finger lifts.
TEST_F(SdlBackendTest, OneFingerHoldsAButtonWhileAnotherDragsTheStick) {
    SceneObject& root = scene->CreateObject("Canvas");
    root.AddComponent<Canvas>();
    // Builds a 240 x 240 element anchored to the middle of the canvas. The image is added before
    // the caller adds its button or joystick.
    auto element = [&](const char* name, Vector2 position) -> SceneObject& {
        SceneObject& o = scene->CreateObject(name, &root.GetTransform());
        o.AddComponent<RectTransform>().Set({0.5f, 0.5f}, position, {240, 240});
        o.AddComponent<UIImage>();
        return o;
    };
    SceneObject& arrowObject = element("Arrow", {300, -600});
    Button& arrow = arrowObject.AddComponent<Button>();
    SceneObject& stickObject = element("Stick", {-300, -600});
    Joystick& stick = stickObject.AddComponent<Joystick>();
    const Vector2 onArrow = arrowObject.GetComponent<RectTransform>()->ScreenPosition();
    const Vector2 onStick = stickObject.GetComponent<RectTransform>()->ScreenPosition();
    // Half the stick's width in screen pixels, taken as full deflection: a drag of half this
    // radius must read as 0.5.
    const float radius = stickObject.GetComponent<RectTransform>()->ScreenRect().width / 2;
    ASSERT_GT(radius, 10);

    PushFinger(SDL_FINGERDOWN, 11, onArrow);
    ASSERT_TRUE(backend->PollInput(*scene));
    EXPECT_TRUE(arrow.IsPressed());
    PushFinger(SDL_FINGERDOWN, 12, onStick);
    // Pressing and dragging fall into the same poll, so the stick has to take hold and follow
    // within one frame.
    PushFinger(SDL_FINGERMOTION, 12, onStick + Vector2(radius / 2, 0));
    ASSERT_TRUE(backend->PollInput(*scene));
    // The direction comes from where the finger is relative to the centre, not from summed
    // movements: after (r/2, 0) and then (0, r/2) the x part is back at 0.
    PushFinger(SDL_FINGERMOTION, 12, onStick + Vector2(0, radius / 2));
    ASSERT_TRUE(backend->PollInput(*scene));
    EXPECT_TRUE(arrow.IsPressed());
    EXPECT_NEAR(stick.Direction().x, 0, 0.02f);
    EXPECT_NEAR(stick.Direction().y, 0.5f, 0.02f);

    PushFinger(SDL_FINGERUP, 12, onStick + Vector2(0, radius / 2));
    ASSERT_TRUE(backend->PollInput(*scene));
    EXPECT_TRUE(arrow.IsPressed()) << "the stick's finger lifting does not let go of the arrow";
    EXPECT_EQ(stick.Direction(), Vector2());
    PushFinger(SDL_FINGERUP, 11, onArrow);
    ASSERT_TRUE(backend->PollInput(*scene));
    EXPECT_FALSE(arrow.IsPressed());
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
    // Goes the opposite way to the backend: drawable pixels from the bottom left are scaled down
    // to window units, and the y coordinate is then flipped to count from the top.
    const int boxX =
        static_cast<int>(onScreen.x * static_cast<float>(w) / static_cast<float>(Camera::ScreenWidth()));
    const int boxY =
        h - static_cast<int>(onScreen.y * static_cast<float>(h) / static_cast<float>(Camera::ScreenHeight()));
    // The full sequence for a press and release on the same collider. The cases beside the box
    // expect no callback at all.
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
        // Without this poll in between, both events wait in the queue and are handled by a single
        // PollInput.
        if (!c.sameFrame) {
            ASSERT_TRUE(backend->PollInput(*scene));
            // One check for both kinds of case: a collider is held exactly when callbacks are
            // expected.
            EXPECT_EQ(PointerInput::PressedCollider() != nullptr, !c.expected.empty());
        }
        PushButton(SDL_MOUSEBUTTONUP, c.x, c.y);
        ASSERT_TRUE(backend->PollInput(*scene));
        EXPECT_EQ(target.Calls, c.expected);
        EXPECT_EQ(PointerInput::PressedCollider(), nullptr);
        EXPECT_FALSE(PointerInput::IsPressed());
    }
}

// Without game input (a replay's viewer) the events reach the watch only: no key, pointer, press
// on a collider, further touch or app pause reaches the game, and closing still ends the loop.
TEST_F(SdlBackendTest, WithoutGameInputTheEventsGoToTheWatchAlone) {
    scene.reset();
    backend->Shutdown();
    SdlBackendOptions options;
    options.Audio = false;
    options.VSync = false;
    options.SleepInBackground = false;
    // The one option that matters here; the window, the scene and the click target are otherwise
    // set up as in the click test, so the same click would have hit the box.
    options.GameInput = false;
    backend = std::make_unique<SdlBackend>(options);
    ASSERT_TRUE(backend->Init());
    scene = std::make_unique<Scene>();
    probe = &scene->CreateObject("Probe").AddComponent<PauseProbe>();
    Camera& camera = AddCamera();
    SceneObject& box = scene->CreateObject("Box");
    box.GetTransform().SetPosition({0, 1, 0});
    box.AddComponent<BoxCollider>();
    PressProbe& target = box.AddComponent<PressProbe>();
    std::vector<Uint32> seen;
    backend->SetEventWatch([&seen](const SDL_Event& event) { seen.push_back(event.type); });
    // Flushed after the watch is set and before the first push, so start-up events do not end up
    // in the counts.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(backend->Window(), &w, &h);
    const Vector3 onScreen = camera.WorldToScreenPoint(Vector3(0, 1, 0));
    const int x =
        static_cast<int>(onScreen.x * static_cast<float>(w) / static_cast<float>(Camera::ScreenWidth()));
    const int y =
        h - static_cast<int>(onScreen.y * static_cast<float>(h) / static_cast<float>(Camera::ScreenHeight()));
    // Remembered to show that polling leaves the pointer's frame alone; whoever feeds the input in
    // this mode closes it.
    const std::uint64_t closed = Input::FramesClosed();
    PushButton(SDL_MOUSEBUTTONDOWN, x, y);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    // Filled in by hand because PushKey leaves the scancode empty, and a key without one could go
    // unnoticed for the wrong reason.
    key.key.keysym.scancode = SDL_SCANCODE_UP;
    key.key.keysym.sym = SDLK_UP;
    SDL_PushEvent(&key);
    PushFinger(SDL_FINGERDOWN, 7, {10, 10});
    PushFinger(SDL_FINGERDOWN, 8, {100, 100});
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_TRUE(backend->PollInput(*scene));
    PushButton(SDL_MOUSEBUTTONUP, x, y);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(backend->PollInput(*scene));
    // Counts by type instead of comparing the whole list, as the window system may add events of
    // its own.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), Uint32{SDL_MOUSEBUTTONDOWN}), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), Uint32{SDL_MOUSEBUTTONUP}), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), Uint32{SDL_KEYDOWN}), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), Uint32{SDL_FINGERDOWN}), 2);
    EXPECT_EQ(Input::KeysHeld(), 0u);
    EXPECT_FALSE(Input::PointerHeld());
    EXPECT_EQ(Input::FramesClosed(), closed) << "the pointer's frame was closed";
    EXPECT_EQ(Input::ExtraTouchCount(), 0);
    EXPECT_TRUE(target.Calls.empty());
    EXPECT_TRUE(probe->Calls.empty());
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    EXPECT_FALSE(backend->PollInput(*scene));
    // With game input, closing delivers a last pause; here even that is held back from the scene.
    EXPECT_TRUE(probe->Calls.empty());
}

TEST_F(SdlBackendTest, RealFrameTimesAreClampedToAThirdOfASecond) {
    scene.reset();
    backend->Shutdown();
    SdlBackendOptions options;
    options.Audio = false;
    options.VSync = false;
    // FixedFrameTime is left at its default, so this backend measures the clock.
    backend = std::make_unique<SdlBackend>(options);
    ASSERT_TRUE(backend->Init());
    scene = std::make_unique<Scene>();
    // Sets the starting point; the next call measures from here.
    backend->FrameTime();
    // 450 ms is well above the limit of a third of a second, so the clamp has to act.
    SDL_Delay(450);
    EXPECT_FLOAT_EQ(backend->FrameTime(), Time::MaximumDeltaTime);
    // Taken right after the clamped call, so the measured gap is short again.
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
    // Has to come before the frame, because the pixels are taken while that frame is drawn.
    backend->RequestCapture();
    ASSERT_EQ(RunFrames(*backend, *scene, 1), 1);
    const Image& image = backend->LastCapture();
    ASSERT_EQ(image.Width, Camera::ScreenWidth());
    ASSERT_EQ(image.Height, Camera::ScreenHeight());
    auto pixel = [&](int x, int y) {
        // Four bytes per pixel, with row 0 at the top: in an image 100 wide, pixel (50, 4) starts
        // at byte (4 * 100 + 50) * 4 = 1800.
        return &image.Pixels[static_cast<std::size_t>((y * image.Width + x) * 4)];
    };
    const std::uint8_t* centre = pixel(image.Width / 2, image.Height / 2);
    // Lighting changes the pure red, so the test asks for clearly red and not for an exact value.
    EXPECT_GT(centre[0], 120);
    EXPECT_LT(centre[1], 60);
    EXPECT_LT(centre[2], 60);
    // The top of the frame is sky: blue over red.
    const std::uint8_t* top = pixel(image.Width / 2, 4);
    EXPECT_GT(top[2], top[0] + 40);
    EXPECT_EQ(backend->GetRenderer()->LastStats().DrawCalls, 2) << "sky and one box";
    // The sky is a single triangle and a box has six faces of two triangles, 13 together.
    EXPECT_EQ(backend->GetRenderer()->LastStats().Triangles, 1 + 12);
}

// The system ends the app: it goes to the background (the game saves there) and its writes are on
// disk before the event handling returns, since the process may be killed right after.
// A desktop window has no cutout: the whole drawable is safe, whatever was set before.
TEST_F(SdlBackendTest, TheWholeWindowIsTheSafeArea) {
    // Starts from insets that are not zero, so the test fails if the size event does not overwrite
    // them.
    SafeArea::Set({10, 20, 30, 40});
    PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED);
    ASSERT_TRUE(backend->PollInput(*scene));
    const SafeAreaInsets& insets = SafeArea::Get();
    EXPECT_EQ(insets.Left + insets.Bottom + insets.Right + insets.Top, 0);
}

TEST_F(SdlBackendTest, TerminatingSavesAtOnceAndEndsTheLoop) {
    const std::string file = ::testing::TempDir() + "/rungway-terminating.txt";
    // Removes what an earlier run may have left; otherwise the old text would pass the final
    // check.
    std::remove(file.c_str());
    struct Saver : PauseProbe {
        std::string File;
        void OnApplicationPause(bool paused) override {
            // The base call keeps the record that is checked below; the write then happens inside
            // the pause, as a game would save.
            PauseProbe::OnApplicationPause(paused);
            SaveWriter::Write(File, "saved");
        }
    };
    auto& saver = scene->CreateObject("Saver").AddComponent<Saver>();
    saver.File = file;
    SDL_Event terminating{};
    terminating.type = SDL_APP_TERMINATING;
    SDL_PushEvent(&terminating);
    EXPECT_FALSE(backend->PollInput(*scene));
    EXPECT_EQ(saver.Calls, std::vector<bool>{true});
    EXPECT_EQ(probe->Calls, std::vector<bool>{true});
    // Read straight after the poll, with no further frame or flush that could have finished the
    // write.
    EXPECT_EQ(FileIO::ReadAllText(file).Text, "saved");
    std::remove(file.c_str());
}

// At low memory the renderer lets go of the GPU copies the last frame did not draw; what is drawn
// again is uploaded again and looks the same.
TEST_F(SdlBackendTest, LowMemoryDropsUndrawnMeshesAndTheFrameIsTheSameAfter) {
    AddCamera();
    // Gives each box its own mesh and material object, so the two count as separate uploads.
    auto box = [&](const char* name, float x) -> SceneObject& {
        SceneObject& object = scene->CreateObject(name);
        object.GetTransform().SetPosition({x, 1, 0});
        auto& renderer = object.AddComponent<MeshRenderer>();
        // A mesh of its own (the stock box is shared).
        renderer.SharedMesh = std::make_shared<Mesh>(*Mesh::Box());
        renderer.SharedMaterial = std::make_shared<Material>();
        renderer.SharedMaterial->SetMainColor(Color::Red());
        return object;
    };
    box("Kept", 0);
    SceneObject& hidden = box("Hidden", 1.5f);
    ASSERT_EQ(RunFrames(*backend, *scene, 1), 1);
    // The two boxes, and whatever the renderer uploaded for itself at start-up.
    const int held = backend->GetRenderer()->LastStats().MeshesHeld;
    EXPECT_GE(held, 2);
    hidden.SetActive(false);
    backend->RequestCapture();
    ASSERT_EQ(RunFrames(*backend, *scene, 1), 1);
    // Copied, since it is compared with a later capture.
    const Image before = backend->LastCapture();
    EXPECT_EQ(backend->GetRenderer()->LastStats().MeshesHeld, held) << "kept until memory is short";

    SDL_Event low{};
    low.type = SDL_APP_LOWMEMORY;
    SDL_PushEvent(&low);
    ASSERT_TRUE(backend->PollInput(*scene));
    // Only "Kept" was drawn in the last frame, so its mesh alone remains; the hidden box's copy
    // and those made at start-up are gone.
    EXPECT_EQ(backend->GetRenderer()->LastStats().MeshesHeld, 1);
    backend->RequestCapture();
    ASSERT_EQ(RunFrames(*backend, *scene, 1), 1);
    // Compared byte for byte: dropping the copies must not change a single pixel.
    EXPECT_EQ(backend->LastCapture().Pixels, before.Pixels);
    hidden.SetActive(true);
    ASSERT_EQ(RunFrames(*backend, *scene, 1), 1);
    EXPECT_EQ(backend->GetRenderer()->LastStats().MeshesHeld, 2) << "drawn again, uploaded again";
}

TEST_F(SdlBackendTest, DrawCallsDoNotGrowWithTheNumberOfInstances) {
    AddCamera();
    SceneObject& column = scene->CreateObject("Column");
    auto& instanced = column.AddComponent<InstancedRenderer>();
    instanced.SharedMesh = Mesh::Box();
    instanced.PartScale = Vector3(0.2f, 0.2f, 0.2f);
    std::vector<int> calls;
    for (int count : {10, 1000, 20000}) {
        std::vector<Vector3> points;
        for (int i = 0; i < count; ++i) {
            // Rows of 20 points, 0.1 apart from x = -1, each row 0.01 higher: i = 45 is column 5
            // of row 2, at (-0.5, 0.02). 20000 points make 1000 rows, up to a height of 9.99.
            points.emplace_back(static_cast<float>(i % 20) * 0.1f - 1, static_cast<float>(i / 20) * 0.01f, 0);
        }
        instanced.SetPoints(std::move(points));
        RunFrames(*backend, *scene, 1);
        calls.push_back(backend->GetRenderer()->LastStats().DrawCalls);
        EXPECT_GT(backend->GetRenderer()->LastStats().Instances, 0);
    }
    // The sky and one instanced call, whether there are ten points or twenty thousand.
    EXPECT_EQ(calls, (std::vector<int>{2, 2, 2}));
}

TEST(WindowIconTest, IsARoundOpaqueBadgeWithTransparentCorners) {
    constexpr int size = 64;
    const std::vector<std::uint8_t> icon = MakeWindowIcon(size);
    ASSERT_EQ(icon.size(), static_cast<std::size_t>(size * size * 4));
    // Four bytes per pixel with alpha last, hence the + 3.
    auto alpha = [&](int x, int y) { return icon[static_cast<std::size_t>((y * size + x) * 4 + 3)]; };
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_EQ(alpha(size - 1, size - 1), 0);
    EXPECT_EQ(alpha(size / 2, size / 2), 255);
    // The ladder's rail is dark against the warm disc.
    const std::uint8_t* rail = &icon[static_cast<std::size_t>((size / 2 * size + size / 2 + 10) * 4)];
    // Both samples lie on the middle row, y = 32: the rail at x = 32 + 10 = 42 and the disc at x =
    // 32 - 27 = 5. The first byte of each, red, is compared.
    const std::uint8_t* disc = &icon[static_cast<std::size_t>((size / 2 * size + size / 2 - 27) * 4)];
    EXPECT_LT(rail[0], disc[0]);
}

}  // namespace
