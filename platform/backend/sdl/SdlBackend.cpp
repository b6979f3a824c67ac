#include "platform/backend/sdl/SdlBackend.h"

#include <SDL.h>

#include <string>
#include <vector>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <thread>

#include "platform/audio/AudioSystem.h"
#include "platform/backend/sdl/FrameFences.h"
#include "platform/backend/sdl/GlesRenderer.h"
#include "platform/backend/sdl/SdlAudioDevice.h"
#include "platform/backend/sdl/SdlRumble.h"
#include "platform/backend/sdl/WindowIcon.h"
#include "platform/core/Input.h"
#include "platform/core/KeyBindings.h"
#include "platform/core/Log.h"
#include "platform/core/SafeArea.h"
#include "platform/core/Time.h"
#include "platform/device/Haptics.h"
#include "platform/device/SystemLocale.h"
#include "platform/physics/PointerInput.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/storage/SaveWriter.h"

namespace {

constexpr const char* NoDisplayHint =
    "run with --headless, or take a picture with --screenshot FILE.png and SDL_VIDEODRIVER=offscreen";

// Whether the video driver SDL chose draws where someone can see it: the offscreen and dummy
// drivers do not, and SDL falls back on them when nothing else works unless the environment asked
// for one by name.
bool ShowsWindows() {
    const char* current = SDL_GetCurrentVideoDriver();
    const std::string driver = current ? current : "";
    if (driver != "offscreen" && driver != "dummy") {
        return true;
    }
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    return asked && driver == asked;
}

// "ru_RU" or "de" for each of the system's languages, best first (SDL_PREFERRED_LOCALES overrides).
std::vector<std::string> PreferredLocales() {
    std::vector<std::string> codes;
    SDL_Locale* locales = SDL_GetPreferredLocales();
    for (const SDL_Locale* l = locales; l && l->language; ++l) {
        codes.push_back(std::string(l->language) +
                        (l->country ? std::string("_") + l->country : std::string()));
    }
    SDL_free(locales);
    return codes;
}

}  // namespace

SdlBackend::SdlBackend(SdlBackendOptions options) : _options(options) {}

SdlBackend::~SdlBackend() {
    Shutdown();
}

bool SdlBackend::Init() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Error(std::string("rungway: no usable display (SDL: ") + SDL_GetError() + "); " + NoDisplayHint);
        return false;
    }
    _sdlStarted = true;
    if (_options.RequireDisplay && !ShowsWindows()) {
        Log::Error(std::string("rungway: no usable display (SDL found only its '") +
                   SDL_GetCurrentVideoDriver() + "' video driver); " + NoDisplayHint);
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (_options.Fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    _window = SDL_CreateWindow("Rungway", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, _options.Width,
                               _options.Height, flags);
    if (!_window) {
        Log::Error(std::string("Cannot open the window: ") + SDL_GetError());
        return false;
    }
    _fullscreen = _options.Fullscreen;
    constexpr int iconSize = 64;
    std::vector<std::uint8_t> icon = MakeWindowIcon(iconSize);
    if (SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.data(), iconSize, iconSize, 32,
                                                                  iconSize * 4, SDL_PIXELFORMAT_RGBA32)) {
        SDL_SetWindowIcon(_window, surface);
        SDL_FreeSurface(surface);
    }
    if (!CreateGraphics()) {
        return false;
    }

    // Touches arrive as finger events; the mouse events SDL would make of them are not wanted.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (_options.Audio && _options.AudioAfterFirstInput) {
        _audioPending = true;
    } else if (_options.Audio) {
        OpenAudio();
    } else {
        Log::Info("Sound is off: the game runs silent");
    }
    _rumble = std::make_shared<SdlRumble>();
    Haptics::SetSink(_rumble);
    SystemLocale::SetSource(PreferredLocales);
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        OpenGamepad(i);
    }
    _lastCounter = SDL_GetPerformanceCounter();
    return true;
}

bool SdlBackend::CreateGraphics() {
    if (!_context) {
        _context = SDL_GL_CreateContext(_window);
        if (!_context) {
            Log::Error(std::string("Cannot create an OpenGL ES 3.0 context: ") + SDL_GetError());
            return false;
        }
        if (_options.VSync && SDL_GL_SetSwapInterval(1) != 0) {
            Log::Info("No vsync here; the loop paces itself");
        }
    }
    _renderer = CreateGlesRenderer();
    if (!_renderer) {
        return false;
    }
#ifndef __EMSCRIPTEN__
    // A browser hands frames to its compositor and WebGL cannot block on a fence (any wait longer
    // than zero is an error there): only native drivers get them.
    _fences = std::make_unique<FrameFences>(2);
#endif
    UpdateDrawableSize();
    return true;
}

bool SdlBackend::RecreateGraphics() {
    // Deleting the context frees every object in it, and a lost one must not be called at all:
    // the renderer and the fences forget theirs without a GL call.
    _fences.reset();
    if (_renderer) {
        _renderer->AbandonGpuObjects();
        _renderer.reset();
    }
#ifndef __EMSCRIPTEN__
    if (_context) {
        SDL_GL_DeleteContext(_context);
        _context = nullptr;
    }
#endif
    // A browser gives the canvas's own WebGL context back, empty, and keeps the page's handlers
    // on it: the renderer alone is made again there.
    const bool ok = CreateGraphics();
    ++_contextGeneration;
    Log::Info(ok ? "The graphics context was made again; meshes, textures and atlases are uploaded anew"
                 : "The graphics context could not be made again");
    return ok;
}

void SdlBackend::OpenAudio() {
    _audioPending = false;
    _audio = SdlAudioDevice::Open();
}

void SdlBackend::HandleFinger(const SDL_TouchFingerEvent& finger, bool down, bool up) {
    int width = 1;
    int height = 1;
    SDL_GetWindowSize(_window, &width, &height);
    const float x = finger.x * static_cast<float>(width);
    const float y = finger.y * static_cast<float>(height);
    const std::int64_t id = finger.fingerId;
    auto extra = std::find_if(_extraFingers.begin(), _extraFingers.end(),
                              [id](const ExtraFinger& f) { return f.FingerId == id && !f.ReleasedInPoll; });
    if (down && _pointerFinger < 0 && extra == _extraFingers.end()) {
        _pointerFinger = id;
    }
    if (id == _pointerFinger) {
        _pointerX = x;
        _pointerY = y;
        if (down) {
            _pointerHeld = true;
            _pressedInPoll = true;
        }
        if (up) {
            _pointerHeld = false;
            _pointerFinger = -1;
        }
        return;
    }
    if (extra == _extraFingers.end()) {
        if (!down || static_cast<int>(_extraFingers.size()) >= Input::MaxExtraTouches) {
            return;
        }
        // The smallest touch id no other finger has: ids stay small and are reused.
        int touchId = 1;
        while (std::any_of(_extraFingers.begin(), _extraFingers.end(),
                           [touchId](const ExtraFinger& f) { return f.TouchId == touchId; })) {
            ++touchId;
        }
        ExtraFinger fresh;
        fresh.FingerId = id;
        fresh.TouchId = touchId;
        fresh.Down = true;
        fresh.PressedInPoll = true;
        _extraFingers.push_back(fresh);
        extra = _extraFingers.end() - 1;
    }
    extra->X = x;
    extra->Y = y;
    if (up) {
        extra->Down = false;
        extra->ReleasedInPoll = true;
    }
}

void SdlBackend::PassExtraFingers(float sx, float sy) {
    std::array<Input::Touch, Input::MaxExtraTouches> touches{};
    int count = 0;
    const auto height = static_cast<float>(Camera::ScreenHeight());
    for (const ExtraFinger& f : _extraFingers) {
        if (count == Input::MaxExtraTouches) {
            break;
        }
        Input::Touch& t = touches[static_cast<std::size_t>(count++)];
        t.Id = f.TouchId;
        t.Position = Vector2(f.X * sx, height - f.Y * sy);
        t.Held = f.Down;
        t.PressedThisFrame = f.PressedInPoll;
        t.ReleasedThisFrame = f.ReleasedInPoll;
    }
    Input::SetExtraTouches(touches.data(), count);
    std::erase_if(_extraFingers, [](const ExtraFinger& f) { return !f.Down; });
    for (ExtraFinger& f : _extraFingers) {
        f.PressedInPoll = false;
    }
}

void SdlBackend::Shutdown() {
    SystemLocale::Reset();
    if (_rumble) {
        if (Haptics::SetSink(nullptr) != _rumble) {
            // Someone else installed a sink after us; leave theirs in place.
            Log::Warning("Haptics sink changed while the window was open");
        }
        if (_rumble->Gamepad()) {
            SDL_GameControllerClose(_rumble->Gamepad());
        }
        _rumble.reset();
    }
    if (_audioAttached) {
        if (Scene* scene = Scene::Active()) {
            if (auto* audio = scene->GetSystem<AudioSystem>()) {
                audio->SetDevice(nullptr);
            }
        }
        _audioAttached = false;
    }
    _audio.reset();
    if (_fences) {
        _fences->FinishAll();
        _fences.reset();
    }
    _renderer.reset();
    if (_context) {
        SDL_GL_DeleteContext(_context);
        _context = nullptr;
    }
    if (_window) {
        SDL_DestroyWindow(_window);
        _window = nullptr;
    }
    if (_sdlStarted) {
        SDL_Quit();
        _sdlStarted = false;
    }
}

void SdlBackend::UpdateDrawableSize() {
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(_window, &width, &height);
    width = std::max(width, 1);
    height = std::max(height, 1);
    Camera::SetScreenSize(width, height);
    // SDL 2 reports no display cutout: a desktop window and a browser canvas are all safe. A
    // phone build reads the insets from its display (docs/android.md) and sets them here.
    SafeArea::Set(SafeAreaInsets{});
    if (_renderer) {
        _renderer->Resize(width, height);
    }
}

void SdlBackend::ToggleFullscreen() {
    _fullscreen = !_fullscreen;
    SDL_SetWindowFullscreen(_window, _fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    UpdateDrawableSize();
}

// The first controller opened is the one used; others are ignored while it is held. The argument
// is a device index, whereas CloseGamepad takes an instance id.
void SdlBackend::OpenGamepad(int deviceIndex) {
    if (_rumble->Gamepad() || !SDL_IsGameController(deviceIndex)) {
        return;
    }
    if (SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex)) {
        _rumble->SetGamepad(pad);
        Log::Info(std::string("Gamepad: ") +
                  (SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?"));
    }
}

void SdlBackend::CloseGamepad(int instanceId) {
    SDL_GameController* pad = _rumble->Gamepad();
    // SDL's removal event carries the instance id, which stays with the device, so unplugging some
    // other pad does not match.
    if (pad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == instanceId) {
        // The rumble sink lets go of the pad before it is closed, so a later Tick or HeldKeys
        // cannot use a closed handle.
        _rumble->SetGamepad(nullptr);
        SDL_GameControllerClose(pad);
    }
}

void SdlBackend::SetBackground(Scene& scene, bool background) {
    if (background == _inBackground) {
        return;
    }
    _inBackground = background;
    // Keys and fingers let go while the window was away send no key-up or finger-up here.
    if (background) {
        _keysDown = 0;
        for (ExtraFinger& f : _extraFingers) {
            f.ReleasedInPoll = f.ReleasedInPoll || f.Down;
            f.Down = false;
        }
    }
    if (_options.GameInput) {
        scene.SendApplicationPause(background);
    }
}

namespace {}  // namespace

void SdlBackend::HandleEvent(Scene& scene, const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            _quit = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            SetBackground(scene, true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            SetBackground(scene, false);
            // A phone may have taken the context away while the app was in the background.
            if (_context && SDL_GL_MakeCurrent(_window, _context) != 0) {
                RecreateGraphics();
            }
            break;
        case SDL_RENDER_DEVICE_RESET:
            RecreateGraphics();
            break;
        case SDL_APP_TERMINATING:
            // The system ends the app and may kill it as soon as this returns: save now and wait
            // for the file to be written.
            SetBackground(scene, true);
            SaveWriter::Flush();
            _quit = true;
            break;
        case SDL_APP_LOWMEMORY:
            if (_renderer) {
                _renderer->ReleaseCaches();
            }
            Log::Info("Memory is short: the renderer let go of what the last frame did not draw");
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    SetBackground(scene, true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                    SetBackground(scene, false);
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    UpdateDrawableSize();
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    _quit = true;
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYUP:
            _keysDown &= ~KeyBits(event.key.keysym.scancode);
            break;
        case SDL_KEYDOWN:
            // A key being remapped is named to the game and presses nothing; Tab keeps moving the
            // focus, and F11 stays the fullscreen switch.
            if (!event.key.repeat && KeyBindings::Capturing() &&
                event.key.keysym.scancode != SDL_SCANCODE_TAB && event.key.keysym.sym != SDLK_F11) {
                if (const char* name = SDL_GetScancodeName(event.key.keysym.scancode); name && *name) {
                    KeyBindings::Captured({name, false});
                    break;
                }
            }
            if (!event.key.repeat) {
                _keysDown |= KeyBits(event.key.keysym.scancode);
                _keysPressedInPoll |= KeyBits(event.key.keysym.scancode);
            }
            if (!event.key.repeat &&
                (event.key.keysym.sym == SDLK_F11 ||
                 (event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT)))) {
                ToggleFullscreen();
            }
            break;
        case SDL_MOUSEMOTION:
            _pointerX = static_cast<float>(event.motion.x);
            _pointerY = static_cast<float>(event.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT) {
                _pointerHeld = event.type == SDL_MOUSEBUTTONDOWN;
                _pressedInPoll = _pressedInPoll || _pointerHeld;
                _pointerX = static_cast<float>(event.button.x);
                _pointerY = static_cast<float>(event.button.y);
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            HandleFinger(event.tfinger, event.type == SDL_FINGERDOWN, event.type == SDL_FINGERUP);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            if (KeyBindings::Capturing()) {
                if (const char* name = SDL_GameControllerGetStringForButton(
                        static_cast<SDL_GameControllerButton>(event.cbutton.button))) {
                    KeyBindings::Captured({name, true});
                }
            }
            break;
        case SDL_CONTROLLERDEVICEADDED:
            OpenGamepad(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            CloseGamepad(event.cdevice.which);
            break;
        default:
            break;
    }
}

bool SdlBackend::PollInput(Scene& scene) {
    if (_audio && !_audioAttached) {
        scene.GetOrAddSystem<AudioSystem>().SetDevice(_audio);
        _audioAttached = true;
    }
    SDL_Event event;
    while (!_quit && SDL_PollEvent(&event)) {
        if (_eventWatch) {
            _eventWatch(event);
        }
        HandleEvent(scene, event);
        if (_audioPending && (event.type == SDL_KEYDOWN || event.type == SDL_MOUSEBUTTONDOWN ||
                              event.type == SDL_FINGERDOWN || event.type == SDL_CONTROLLERBUTTONDOWN)) {
            OpenAudio();
        }
    }
    // A phone suspends a backgrounded app: wait here, handling events, until it comes back.
    while (!_quit && _inBackground && _options.SleepInBackground) {
        if (SDL_WaitEventTimeout(&event, 250)) {
            if (_eventWatch) {
                _eventWatch(event);
            }
            HandleEvent(scene, event);
        }
        _lastCounter = SDL_GetPerformanceCounter();
        _nextFrameAt = 0;
    }
    if (_quit) {
        // Closing is the last trip to the background: the game saves as it does then.
        SetBackground(scene, true);
        return false;
    }
    if (!_options.GameInput) {
        _keysPressedInPoll = 0;
        _pressedInPoll = false;
        std::erase_if(_extraFingers, [](const ExtraFinger& f) { return !f.Down; });
        for (ExtraFinger& f : _extraFingers) {
            f.PressedInPoll = false;
        }
        return true;
    }
    // Window coordinates to drawable pixels, origin at the bottom left.
    int windowWidth = 1;
    int windowHeight = 1;
    SDL_GetWindowSize(_window, &windowWidth, &windowHeight);
    const float sx = static_cast<float>(Camera::ScreenWidth()) / static_cast<float>(std::max(windowWidth, 1));
    const float sy =
        static_cast<float>(Camera::ScreenHeight()) / static_cast<float>(std::max(windowHeight, 1));
    Input::SetKeys(HeldKeys() | _keysDown | _keysPressedInPoll);
    _keysPressedInPoll = 0;
    Input::SetStick(StickPosition());
    PassExtraFingers(sx, sy);
    const Vector2 pointer(_pointerX * sx, static_cast<float>(Camera::ScreenHeight()) - _pointerY * sy);
    // A click that went down and up between two frames still counts as a press and a release.
    if (_pressedInPoll && !_pointerHeld && !Input::PointerHeld()) {
        PointerInput::PressAndRelease(pointer);
    } else {
        PointerInput::SetPointer(pointer, _pointerHeld);
    }
    _pressedInPoll = false;
    if (_rumble) {
        _rumble->Tick(SDL_GetTicks64());
    }
    return true;
}

void SdlBackend::ResolveBindings() {
    if (_bindingsGeneration == KeyBindings::Generation() && !_boundScancodes.empty()) {
        return;
    }
    _bindingsGeneration = KeyBindings::Generation();
    constexpr int count = static_cast<int>(Input::Key::Count);
    _boundScancodes.assign(count, {});
    _boundButtons.assign(count, {});
    for (int k = 0; k < count; ++k) {
        const KeyBindings::Binding& binding = KeyBindings::Of(static_cast<Input::Key>(k));
        for (const std::string& name : binding.Keys) {
            const SDL_Scancode code = SDL_GetScancodeFromName(name.c_str());
            if (code != SDL_SCANCODE_UNKNOWN) {
                _boundScancodes[static_cast<std::size_t>(k)].push_back(code);
            } else {
                Log::Warning("Input: there is no key named " + name + "; it is not bound");
            }
        }
        for (const std::string& name : binding.Buttons) {
            const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(name.c_str());
            if (button != SDL_CONTROLLER_BUTTON_INVALID) {
                _boundButtons[static_cast<std::size_t>(k)].push_back(button);
            } else {
                Log::Warning("Input: there is no gamepad button named " + name + "; it is not bound");
            }
        }
    }
}

std::uint32_t SdlBackend::KeyBits(int scancode) {
    ResolveBindings();
    std::uint32_t bits = 0;
    for (std::size_t k = 0; k < _boundScancodes.size(); ++k) {
        for (const int code : _boundScancodes[k]) {
            if (code == scancode) {
                bits |= 1u << k;
            }
        }
    }
    return bits;
}

std::uint32_t SdlBackend::HeldKeys() {
    ResolveBindings();
    std::uint32_t held = 0;
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    // Alt+Enter is the fullscreen switch, not a press.
    const bool alt = (SDL_GetModState() & KMOD_ALT) != 0;
    SDL_GameController* pad = _rumble ? _rumble->Gamepad() : nullptr;
    for (std::size_t k = 0; k < _boundScancodes.size(); ++k) {
        for (const int code : _boundScancodes[k]) {
            const bool enter = code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER;
            if (code >= 0 && code < count && keys[code] && !(alt && enter)) {
                held |= 1u << k;
            }
        }
        for (const int button : _boundButtons[k]) {
            if (pad && SDL_GameControllerGetButton(pad, static_cast<SDL_GameControllerButton>(button))) {
                held |= 1u << k;
            }
        }
    }
    return held;
}

Vector2 SdlBackend::StickPosition() const {
    SDL_GameController* pad = _rumble ? _rumble->Gamepad() : nullptr;
    if (!pad) {
        return {};
    }
    const auto axis = [pad](SDL_GameControllerAxis a) {
        // The axis runs from -32768 to 32767, so full deflection on the negative side divides to
        // just below -1 and is clamped. No dead zone is applied here.
        return std::clamp(static_cast<float>(SDL_GameControllerGetAxis(pad, a)) / 32767.0f, -1.0f, 1.0f);
    };
    // SDL's y grows downwards; the game's up is positive.
    return {axis(SDL_CONTROLLER_AXIS_LEFTX), -axis(SDL_CONTROLLER_AXIS_LEFTY)};
}

float SdlBackend::FrameTime() {
    if (_options.FixedFrameTime > 0) {
        return _options.FixedFrameTime;
    }
    const std::uint64_t now = SDL_GetPerformanceCounter();
    const double seconds =
        static_cast<double>(now - _lastCounter) / static_cast<double>(SDL_GetPerformanceFrequency());
    _lastCounter = now;
    // A stall (a dragged window, a debugger) is not simulated as one huge step. Whole microseconds:
    // a replay stores a frame's time in three bytes.
    const double whole = std::round(seconds * 1e6) / 1e6;
    return static_cast<float>(std::clamp(whole, 0.0, static_cast<double>(Time::MaximumDeltaTime)));
}

void SdlBackend::Present(Scene& scene) {
    if (!_renderer) {
        // The context could not be made again after a loss: the loop runs on, drawing nothing.
        return;
    }
    _renderer->RenderFrame(scene);
    if (_captureNext) {
        _capture = _renderer->ReadFrame();
        _captureNext = false;
    }
    SDL_GL_SwapWindow(_window);
    if (_fences) {
        _fences->Presented();
    }

    const int fps = _options.FrameRate > 0 ? _options.FrameRate : Time::TargetFrameRate();
    if (fps <= 0 || _options.FixedFrameTime > 0 || !_options.PaceFrames) {
        return;
    }
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const double now = static_cast<double>(SDL_GetPerformanceCounter()) / frequency;
    const double period = 1.0 / fps;
    // Deadlines advance by whole periods so the rate holds on average; after a long stall the
    // schedule starts again rather than racing to catch up. The frame that starts it (the first,
    // or the one after a stall) has had its time already and does not wait: its deadline is now,
    // and the next frame's a period on.
    _nextFrameAt = (_nextFrameAt > now - 0.25) ? _nextFrameAt + period : now;
    const double wait = _nextFrameAt - now;
    if (wait > 0) {
        // A high-resolution sleep wakes within a fraction of a millisecond: the rest of the frame
        // is left to the renderer's threads and the rest of the machine, not spun away.
        std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
}
