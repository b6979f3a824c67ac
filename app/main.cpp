#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "app/SaveTool.h"
#include "app/WindowApp.h"
#include "content/GameContent.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/scene/Scene.h"
#include "platform/storage/DataFolder.h"
#include "utils/CommonUtils.h"

namespace {

volatile std::sig_atomic_t gQuit = 0;

void OnSignal(int) {
    gQuit = 1;
}

void PrintUsage() {
    std::puts(
        "usage: rungway [--headless] [--frames N] [--seed S] [--data-dir DIR] [--assets DIR]\n"
        "               [--screenshot FILE.png] [--fps 30|60]\n"
        "       rungway save show|reset|write FILE.json [--data-dir DIR]  (see rungway save --help)\n"
        "  --headless      run without a window\n"
        "  --screenshot F  render the frames (90 unless --frames says) and write the last as PNG\n"
        "  --fps N         frame rate of the window: 30 (the game's) or 60\n"
        "  --frames N      stop after N frames (default: run until interrupted)\n"
        "  --seed S        seed the random generators (default: from the clock)\n"
        "  --data-dir DIR  where the player and settings files live (default: the per-user folder)\n"
        "  --assets DIR    where Data.json, data.json and sounds/ are (default: the source tree's assets)");
}

bool ParseInt(std::string_view text, long long& value) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    const std::string copy(text);
    value = std::strtoll(copy.c_str(), &end, 10);
    return end && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string_view(argv[1]) == "save") {
        return RunSaveTool(argc - 1, argv + 1);
    }
    long long frames = -1;
    bool headless = false;
    std::string dataDir;
    std::string assetsDir = RUNGWAY_ASSETS_DIR;
    WindowOptions window;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        long long value = 0;
        if (arg == "--help" || arg == "-h") {
            PrintUsage();
            return 0;
        } else if (arg == "--headless") {
            headless = true;
        } else if ((arg == "--frames" || arg == "--seed") && i + 1 < argc) {
            if (!ParseInt(argv[++i], value) || value < 0) {
                std::fprintf(stderr, "rungway: %s takes a whole number of 0 or more, not \"%s\"\n",
                             argv[i - 1], argv[i]);
                return 2;
            }
            if (arg == "--frames") {
                frames = value;
            } else {
                Random::InitState(static_cast<std::uint64_t>(value));
                // The selection generator gets its own stream, so both are reproducible.
                CommonUtils::SeedSelection(static_cast<std::uint64_t>(value) ^ 0x5DEECE66Dull);
            }
        } else if (arg == "--screenshot" && i + 1 < argc) {
            window.Screenshot = argv[++i];
        } else if (arg == "--fps" && i + 1 < argc) {
            if (!ParseInt(argv[++i], value) || (value != 30 && value != 60)) {
                std::fprintf(stderr, "rungway: --fps takes 30 or 60, not \"%s\"\n", argv[i]);
                return 2;
            }
            window.Fps = static_cast<int>(value);
        } else if ((arg == "--data-dir" || arg == "--assets") && i + 1 < argc) {
            (arg == "--data-dir" ? dataDir : assetsDir) = argv[++i];
        } else {
            std::fprintf(stderr, "rungway: unknown argument \"%s\" (try --help)\n", argv[i]);
            return 2;
        }
    }


    if (!RegisterGameContent(assetsDir)) {
        std::fprintf(stderr, "rungway: the game content in %s could not be loaded (see the line above)\n",
                     assetsDir.c_str());
        return 1;
    }
    // After the content: a refused start leaves no new folder behind.
    if (!dataDir.empty()) {
        std::string error;
        if (!DataFolder::Set(dataDir, &error)) {
            std::fprintf(stderr, "rungway: --data-dir: %s\n", error.c_str());
            return 2;
        }
    }

    if (!headless) {
        window.Frames = static_cast<int>(frames);
        // SDL turns Ctrl+C into a quit event of its own.
        return RunWindow(window);
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    Time::SetTargetFrameRate(30);
    Scene scene;
    BuildGameScene(scene);
    // A watcher stops the loop at a signal; frames run in real time unless a count was given.
    HeadlessBackend backend(frames < 0);
    backend.SetInputScript([&backend](Scene&) {
        if (gQuit) {
            backend.RequestQuit();
        }
    });
    if (!backend.Init()) {
        return 1;
    }
    const int ran = RunFrames(backend, scene, frames < 0 ? -1 : static_cast<int>(frames));
    backend.Shutdown();
    Log::Info("rungway: ran " + std::to_string(ran) + " frames");
    return 0;
}
