#include "app/WindowApp.h"

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "app/FrameTimes.h"
#include "app/ReplayKeeper.h"
#include "bus/TarvWrapper.h"
#include "content/GameContent.h"
#include "content/GameVisuals.h"
#include "content/SoundCues.h"
#include "game/DataManager.h"
#include "game/SaveRecords.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/ImageFile.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileIO.h"
#include "platform/storage/SaveWriter.h"
#include "platform/ui/UIAtlas.h"
#include "replay/Ghost.h"
#include "replay/RaceRecorder.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "app/WebStatus.h"
#endif

using Assets::Scripts::Utils::TarvWrapper;

namespace {

// One window session: the backend, the scene and the frame count, stepped one frame at a time by
// a loop here or, in the browser, by the page's animation frames.
class WindowRun {
public:
    explicit WindowRun(const WindowOptions& options)
        : _screenshot(!options.Screenshot.empty()),
          _frames(options.Frames >= 0 ? options.Frames : (_screenshot ? 90 : -1)),
          _path(options.Screenshot),
          _backend(BackendOptions(options, _screenshot)) {}

    bool Start(const WindowOptions& options) {
        if (!_backend.Init()) {
            return false;
        }
        RegisterGameVisuals();
        RegisterGameSounds(options.AssetsDir);
        Time::SetTargetFrameRate(30);
        _scene = std::make_unique<Scene>();
        BuildGameScene(*_scene);
        BuildStage(*_scene);
        if (options.KeepReplays > 0 || !options.RecordFile.empty()) {
            auto& recorder = _scene->CreateObject("RaceRecorder").AddComponent<RaceRecorder>();
            recorder.GameVersion = options.GameVersion;
            recorder.DataHash = options.DataHash;
            const WindowOptions kept = options;
            recorder.OnRaceRecorded = [kept](const Replay& recorded) {
                Replay replay = recorded;
                replay.Seed = kept.Seed;
                std::string error;
                if (!kept.RecordFile.empty() && !WriteReplayFile(kept.RecordFile, replay, error)) {
                    Log::Warning("rungway: " + error);
                }
                if (!KeepReplay(kept.ReplayFolder, kept.KeepReplays, replay, error)) {
                    Log::Warning("rungway: " + error);
                }
                Log::Info("rungway: recorded the race of level " + std::to_string(replay.Level) + " (" +
                          std::to_string(replay.Steps.size()) + " steps)");
            };
        }
        _scene->CreateObject("Ghost").AddComponent<Ghost>().Folder = options.ReplayFolder;
        const std::string& font = UIAtlas::Get().FontFile();
        Log::Info("rungway: UI font " + (font.empty() ? std::string("none") : font));
        _start = SDL_GetPerformanceCounter();
        _frameStart = _start;
        return true;
    }

    // Runs one frame; false when the session is over (frames done or the window closed).
    bool Step() {
        if (_frames >= 0 && _ran >= _frames) {
            return false;
        }
        if (_screenshot && _ran == _frames - 1) {
            _backend.RequestCapture();
        }
        if (RunFrames(_backend, *_scene, 1) == 0) {
            return false;
        }
        ++_ran;
        const std::uint64_t frameEnd = SDL_GetPerformanceCounter();
        (_menuSeen ? _running : _starting)
            .Add(static_cast<double>(frameEnd - _frameStart) /
                 static_cast<double>(SDL_GetPerformanceFrequency()));
        _frameStart = frameEnd;
        if (!_menuSeen && TarvWrapper::CurrentUIState() == TARV::Entity::UIMainScreen) {
            _menuSeen = true;
            Log::Info("rungway: the main menu is up");
        }
        return true;
    }

    bool MenuSeen() const { return _menuSeen; }

    // Logs the run, writes the screenshot and closes the window. The exit code.
    int Finish() {
        // The frames before the main menu is up (start-up and the first level) are reported apart.
        Log::Info("rungway: frame times before the main menu: " + _starting.Summary() +
                  "; after: " + _running.Summary());
        const double seconds = static_cast<double>(SDL_GetPerformanceCounter() - _start) /
                               static_cast<double>(SDL_GetPerformanceFrequency());
        const RenderStats stats =
            _backend.GetRenderer() ? _backend.GetRenderer()->LastStats() : RenderStats();
        Log::Info("rungway: " + std::to_string(_ran) + " frames in " + std::to_string(seconds).substr(0, 5) +
                  " s (" + std::to_string(seconds > 0 ? static_cast<int>(_ran / seconds + 0.5) : 0) +
                  " fps); last frame: " + std::to_string(stats.DrawCalls) + " draw calls, " +
                  std::to_string(stats.Triangles) + " triangles");
        RememberWindowSize();
        _scene.reset();
        int code = 0;
        if (_screenshot) {
            std::string error;
            if (_backend.LastCapture().Pixels.empty()) {
                Log::Error("rungway: no frame was drawn for the screenshot");
                code = 1;
            } else if (!WritePng(_path, _backend.LastCapture(), &error)) {
                Log::Error("rungway: screenshot: " + error);
                code = 1;
            } else {
                Log::Info("rungway: wrote " + _path);
            }
        }
        _backend.Shutdown();
        return code;
    }

private:
    // The next start without --window opens at this size. A fullscreen window keeps the size it
    // had before; a screenshot run changes nothing.
    void RememberWindowSize() {
        SDL_Window* window = _backend.Window();
        if (_screenshot || !window || !DataManager::BaseData() ||
            (SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0) {
            return;
        }
        int width = 0, height = 0;
        SDL_GetWindowSize(window, &width, &height);
        GameSettingsDataObject* settings = DataManager::GameSettings();
        if (!settings || width < GameSettingsDataObject::MinWindowSide ||
            height < GameSettingsDataObject::MinWindowSide || width > GameSettingsDataObject::MaxWindowSide ||
            height > GameSettingsDataObject::MaxWindowSide ||
            (settings->WindowWidth == width && settings->WindowHeight == height)) {
            return;
        }
        settings->WindowWidth = width;
        settings->WindowHeight = height;
        DataManager::SaveGameSettings();
        SaveWriter::Flush();
    }

    static SdlBackendOptions BackendOptions(const WindowOptions& options, bool screenshot) {
        const char* driver = SDL_getenv("SDL_VIDEODRIVER");
        const bool offscreen = driver && std::string(driver) == "offscreen";
        SdlBackendOptions backend;
        backend.FrameRate = options.Fps;
        backend.Fullscreen = options.Fullscreen;
        if (options.Width > 0 && options.Height > 0) {
            backend.Width = options.Width;
            backend.Height = options.Height;
        }
        backend.Audio = options.Audio && !screenshot;
        // Offscreen there is no vblank; the loop paces itself.
        backend.VSync = !offscreen;
        // A screenshot needs no one to look at the window.
        backend.RequireDisplay = !screenshot;
#ifdef __EMSCRIPTEN__
        // The browser paces the frames and never lets the page wait for events; it blocks sound
        // until the player has touched the page.
        backend.PaceFrames = false;
        backend.SleepInBackground = false;
        backend.AudioAfterFirstInput = true;
#endif
        return backend;
    }

    bool _screenshot;
    int _frames;
    std::string _path;
    SdlBackend _backend;
    std::unique_ptr<Scene> _scene;
    std::uint64_t _start = 0;
    std::uint64_t _frameStart = 0;
    FrameTimes _starting;
    FrameTimes _running;
    int _ran = 0;
    bool _menuSeen = false;
};

#ifdef __EMSCRIPTEN__
// Animation frames come at the display's rate; the game's frames run at its own (30 by default),
// each when its period has passed, less a little so a 60 Hz display gives every second one.
void WebFrame(void* data) {
    auto* run = static_cast<WindowRun*>(data);
    static double last = 0;
    const double now = emscripten_get_now();
    const int fps = Time::TargetFrameRate() > 0 ? Time::TargetFrameRate() : 60;
    if (last > 0 && now - last < 1000.0 / fps - 4.0) {
        return;
    }
    last = now;
    if (!run->Step()) {
        emscripten_cancel_main_loop();
        run->Finish();
        return;
    }
    WebStatus::FrameDone(emscripten_get_now() - now, run->MenuSeen());
}
#endif

}  // namespace

namespace {

// The size the window had when it last closed, from the settings file, unless --window or a
// screenshot chose one.
WindowOptions WithRememberedSize(WindowOptions options) {
    if (options.Width > 0 || !options.Screenshot.empty()) {
        return options;
    }
    const ReadResult read = FileIO::ReadAllText(DataFolder::Path() + "/gs.dat", 64 * 1024);
    GameSettingsDataObject settings;
    std::string error;
    if (read.Status == ReadResult::Status::Ok && GameSettingsDataObject::Parse(read.Text, settings, error) &&
        settings.WindowWidth > 0) {
        options.Width = settings.WindowWidth;
        options.Height = settings.WindowHeight;
        Log::Info("rungway: the window opens at its last size, " + std::to_string(options.Width) + "x" +
                  std::to_string(options.Height));
    }
    return options;
}

}  // namespace

int RunWindow(const WindowOptions& given) {
    const WindowOptions options = WithRememberedSize(given);
#ifdef __EMSCRIPTEN__
    // The page's loop outlives this call: the session is never destroyed.
    auto* run = new WindowRun(options);
    if (!run->Start(options)) {
        return 1;
    }
    emscripten_set_main_loop_arg(WebFrame, run, 0, 1);
    return 0;
#else
    WindowRun run(options);
    if (!run.Start(options)) {
        return 1;
    }
    while (run.Step()) {
    }
    return run.Finish();
#endif
}
