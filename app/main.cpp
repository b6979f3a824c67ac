#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/scene/Scene.h"

namespace {

volatile std::sig_atomic_t gQuit = 0;

void OnSignal(int) {
    gQuit = 1;
}

void PrintUsage() {
    std::puts(
        "usage: rungway [--headless] [--frames N] [--seed S]\n"
        "  --headless   run without a window (the only mode so far)\n"
        "  --frames N   stop after N frames (default: run until interrupted)\n"
        "  --seed S     seed the random generator (default: from the clock)");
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
    long long frames = -1;
    bool headless = false;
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
            }
        } else {
            std::fprintf(stderr, "rungway: unknown argument \"%s\" (try --help)\n", argv[i]);
            return 2;
        }
    }

    if (!headless) {
        Log::Info("rungway: there is no window yet; running the headless loop instead (Ctrl+C stops it)");
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    Time::SetTargetFrameRate(30);
    Scene scene;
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
