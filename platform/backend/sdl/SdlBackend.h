#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/Backend.h"
#include "platform/core/Vector2.h"
#include "platform/render/Renderer.h"

struct SDL_Window;
class FrameFences;
class SdlAudioDevice;
class SdlRumble;

struct SdlBackendOptions {
    // Window size in screen coordinates (portrait by default).
    int Width = 540;
    int Height = 960;
    bool Fullscreen = false;
    // 0: keep the game's own Time::TargetFrameRate; otherwise the loop holds this rate instead.
    int FrameRate = 0;
    // Without a display (the offscreen video driver) there is no vblank to wait for.
    bool VSync = true;
    // While in the background the loop waits for events instead of running frames, as a phone
    // suspends the app. Tests that step the backend by hand turn it off.
    bool SleepInBackground = true;
    // Open the sound device (SDL_mixer); without one the game runs silent.
    bool Audio = true;
    // Hold the frame rate in Present (SDL_Delay and a short spin); off where something else
    // paces the frames (the browser's animation frames).
    bool PaceFrames = true;
    // Open the sound device at the first press of a key, button or finger rather than at Init:
    // browsers keep sound blocked until the page was touched.
    bool AudioAfterFirstInput = false;
    // Above 0: every frame is this long and the loop does not wait (tests, benchmarks); otherwise
    // frames take the real time between them and the loop holds the frame rate.
    float FixedFrameTime = 0;
    // A window the player must see: fail when SDL, finding no display, falls back on a video
    // driver that shows nothing (offscreen, dummy) that SDL_VIDEODRIVER did not ask for.
    bool RequireDisplay = false;
    // The events go to the game: its Input (keys, stick, pointer, further touches), the pointer's
    // presses and the app pauses. Off, they move and close the window only, and a viewer reads
    // them through the event watch (a replay's race gets the recorded input, never the viewer's).
    bool GameInput = true;
};

// The window backend: an SDL2 window with an OpenGL ES 3 context (through libepoxy; WebGL 2 in a
// browser), SDL input (keys, mouse, gamepad, and touch: the first finger down is the pointer, the
// fingers that touch while it does are Input's further touches),
// SDL_mixer sound and gamepad rumble. Owns the renderer. Focus loss and minimising send the scene
// an app pause, focus regained a resume; closing the window ends the loop (after a final pause, so
// the game saves as it does when a phone sends it away).
class SdlBackend : public Backend {
public:
    explicit SdlBackend(SdlBackendOptions options = {});
    ~SdlBackend() override;

    bool Init() override;
    bool PollInput(Scene& scene) override;
    float FrameTime() override;
    // Frames of this length from now on, as FixedFrameTime gives (tests vary it; 0: the clock's).
    void SetFixedFrameTime(float seconds) { _options.FixedFrameTime = seconds; }
    void Present(Scene& scene) override;
    void Shutdown() override;

    // The next Present keeps a copy of the frame it draws (read back before the swap).
    void RequestCapture() { _captureNext = true; }
    const Image& LastCapture() const { return _capture; }
    bool InBackground() const { return _inBackground; }
    bool IsFullscreen() const { return _fullscreen; }
    void ToggleFullscreen();
    // Null before Init.
    Renderer* GetRenderer() const { return _renderer.get(); }
    // After a lost graphics context (a phone's resume, SDL's device reset): a new context and
    // renderer, into which every mesh, texture and atlas is uploaded again from its CPU copy as the
    // next frames draw it. False (logged) when no context can be had; frames then draw nothing.
    bool RecreateGraphics();
    // How many times the context was made again.
    int ContextGeneration() const { return _contextGeneration; }
    SDL_Window* Window() const { return _window; }
    // The scene's audio system gets this device in the first PollInput; null when silent.
    std::shared_ptr<SdlAudioDevice> Audio() const { return _audio; }
    // Sees every event PollInput takes, before the backend handles it.
    void SetEventWatch(std::function<void(const union SDL_Event&)> watch) { _eventWatch = std::move(watch); }

private:
    void HandleEvent(Scene& scene, const union SDL_Event& event);
    bool CreateGraphics();
    void SetBackground(Scene& scene, bool background);
    void UpdateDrawableSize();
    void OpenGamepad(int deviceIndex);
    // Navigation keys held now (keyboard and gamepad buttons), one bit per Input::Key.
    std::uint32_t HeldKeys();
    // The game key bits a scancode stands for under the current bindings.
    std::uint32_t KeyBits(int scancode);
    // Looks the bound names up again when the bindings changed.
    void ResolveBindings();
    Vector2 StickPosition() const;
    void CloseGamepad(int instanceId);

    SdlBackendOptions _options;
    std::function<void(const union SDL_Event&)> _eventWatch;
    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    std::unique_ptr<Renderer> _renderer;
    std::unique_ptr<FrameFences> _fences;
    std::shared_ptr<SdlAudioDevice> _audio;
    std::shared_ptr<SdlRumble> _rumble;
    bool _audioAttached = false;
    bool _quit = false;
    bool _inBackground = false;
    bool _fullscreen = false;
    bool _captureNext = false;
    Image _capture;
    bool _sdlStarted = false;
    int _contextGeneration = 0;
    std::uint64_t _lastCounter = 0;
    double _nextFrameAt = 0;
    void OpenAudio();
    void HandleFinger(const struct SDL_TouchFingerEvent& finger, bool down, bool up);
    // Hands the further fingers to Input (window coordinates scaled by sx, sy) and forgets those
    // that lifted.
    void PassExtraFingers(float sx, float sy);

    // A finger other than the pointer's, in window coordinates.
    struct ExtraFinger {
        std::int64_t FingerId = 0;
        int TouchId = 0;
        float X = 0;
        float Y = 0;
        bool Down = false;
        bool PressedInPoll = false;
        bool ReleasedInPoll = false;
    };
    std::vector<ExtraFinger> _extraFingers;

    bool _audioPending = false;
    // The finger that acts as the pointer while it touches; -1 when none does.
    std::int64_t _pointerFinger = -1;
    bool _pointerHeld = false;
    // The button went down during this poll (it may be up again by its end).
    bool _pressedInPoll = false;
    // Keys as the key events tell them (pushed events included, which the keyboard state does
    // not see), and those pressed since the last frame, so a tap between two frames still counts.
    std::uint32_t _keysDown = 0;
    std::uint32_t _keysPressedInPoll = 0;
    float _pointerX = 0;
    float _pointerY = 0;
    // The bindings as scancodes and game controller buttons, per Input::Key.
    int _bindingsGeneration = -1;
    std::vector<std::vector<int>> _boundScancodes;
    std::vector<std::vector<int>> _boundButtons;
};
