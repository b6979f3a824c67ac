#pragma once

#include <memory>
#include <string>

#include "platform/backend/sdl/SdlBackend.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer.h"

class Scene;

// The real game in an offscreen window (SDL's offscreen video driver, Mesa through EGL), stepped
// with a fixed frame time of 1/30 s and no waiting. For the screenshot tests and bench_render.
class WindowedGame {
public:
    WindowedGame();
    ~WindowedGame();

    // Opens the window; false, with the reason in why, when no GL ES 3 context can be had here.
    bool Start(std::string& why, bool audio = false);
    // Registers the content from assetsDir with its looks and builds the game and the stage.
    // The data folder must be chosen already.
    bool Boot(const std::string& assetsDir);
    // Frames until the level reports ready (at most maxFrames); false when it never does.
    bool RunUntilReady(int maxFrames = 400);
    // Rebuilds the level at the difficulty through the game's own restart path.
    bool ToDifficulty(int difficulty);
    // Until the race start spawns characters, a player and bots stand at the start line in front
    // of column 0, as the start places them.
    void StageCharacters(int bots);
    void Frames(int count);
    // Renders one frame and reads it back.
    Image Capture();

    Scene& GetScene() { return *_scene; }
    SdlBackend& Backend() { return *_backend; }
    LogCapture& Log() { return *_log; }

private:
    std::unique_ptr<LogCapture> _log;
    std::unique_ptr<SdlBackend> _backend;
    std::unique_ptr<Scene> _scene;
};

// Sets SDL_VIDEODRIVER=offscreen unless a driver is chosen already.
void UseOffscreenVideo();
