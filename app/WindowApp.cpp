/*
 * Runs the game in a window frame by frame and, for a screenshot, saves the last frame. The
 * backend is started first and shut down last; the scene lives in between, inside its own block.
 * The loop ends at the frame limit or when a step runs no frame, after which the timing is logged
 * and the capture written.
 */
#include "app/WindowApp.h"

#include <SDL.h>

#include <string>

#include "bus/TarvWrapper.h"
#include "content/GameContent.h"
#include "content/GameVisuals.h"
#include "content/SoundCues.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/ImageFile.h"
#include "platform/scene/Scene.h"

using Assets::Scripts::Utils::TarvWrapper;

int RunWindow(const WindowOptions& options) {
    const bool screenshot = !options.Screenshot.empty();
    // A given count wins, even 0; without one a screenshot runs 90 frames, and play has no limit,
    // shown as -1.
    const int frames = options.Frames >= 0 ? options.Frames : (screenshot ? 90 : -1);
    const char* driver = SDL_getenv("SDL_VIDEODRIVER");
    const bool offscreen = driver && std::string(driver) == "offscreen";

    SdlBackendOptions backendOptions;
    backendOptions.FrameRate = options.Fps;
    backendOptions.Fullscreen = options.Fullscreen;
    backendOptions.Audio = options.Audio && !screenshot;
    // Offscreen there is no vblank; the loop paces itself.
    backendOptions.VSync = !offscreen;
    SdlBackend backend(backendOptions);
    if (!backend.Init()) {
        return 1;
    }

    RegisterGameVisuals();
    RegisterGameSounds(options.AssetsDir);
    Time::SetTargetFrameRate(30);
    int ran = 0;
    double seconds = 0;
    {
        // Destroyed at the end of this block, while the backend is still up.
        Scene scene;
        BuildGameScene(scene);
        BuildStage(scene);
        const std::uint64_t start = SDL_GetPerformanceCounter();
        bool menuSeen = false;
        while (frames < 0 || ran < frames) {
            // Asked for just before the last frame is run: with 90 frames, when ran is 89. If the
            // loop ends sooner, no capture is requested and the exit code becomes 1.
            if (screenshot && ran == frames - 1) {
                backend.RequestCapture();
            }
            if (RunFrames(backend, scene, 1) == 0) {
                break;
            }
            ++ran;
            if (!menuSeen && TarvWrapper::CurrentUIState() == TARV::Entity::UIMainScreen) {
                menuSeen = true;
                Log::Info("rungway: the main menu is up");
            }
        }
        seconds = static_cast<double>(SDL_GetPerformanceCounter() - start) /
                  static_cast<double>(SDL_GetPerformanceFrequency());
        const RenderStats stats = backend.GetRenderer()->LastStats();
        // The time is cut to five characters, 12.345678 to 12.34, and the rate is rounded: 89
        // frames in 3 s give 29.67, plus 0.5 and cut, 30.
        Log::Info("rungway: " + std::to_string(ran) + " frames in " + std::to_string(seconds).substr(0, 5) +
                  " s (" + std::to_string(seconds > 0 ? static_cast<int>(ran / seconds + 0.5) : 0) +
                  " fps); last frame: " + std::to_string(stats.DrawCalls) + " draw calls, " +
                  std::to_string(stats.Triangles) + " triangles");
    }
    int code = 0;
    if (screenshot) {
        std::string error;
        if (backend.LastCapture().Pixels.empty()) {
            Log::Error("rungway: no frame was drawn for the screenshot");
            code = 1;
        } else if (!WritePng(options.Screenshot, backend.LastCapture(), &error)) {
            Log::Error("rungway: screenshot: " + error);
            code = 1;
        } else {
            Log::Info("rungway: wrote " + options.Screenshot);
        }
    }
    backend.Shutdown();
    return code;
}
