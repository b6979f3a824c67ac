#pragma once

#include <cstdint>
#include <string>

struct WindowOptions {
    // Write the last frame here as PNG and exit (empty: play until the window closes).
    std::string Screenshot;
    // Stop after this many frames (< 0: no limit; 90 when a screenshot is asked for).
    int Frames = -1;
    // 0: the game's own rate (30); otherwise 30 or 60.
    int Fps = 0;
    // The window's size in screen coordinates (0: the backend's portrait default).
    int Width = 0;
    int Height = 0;
    bool Fullscreen = false;
    bool Audio = true;
    // Where sounds/ is.
    std::string AssetsDir;
    // Every race is recorded: the last KeepReplays and the best per level in ReplayFolder, and
    // each also to RecordFile when one is named. 0 and no file: nothing is recorded.
    std::string ReplayFolder;
    int KeepReplays = 0;
    std::string RecordFile;
    std::string GameVersion;
    std::uint64_t DataHash = 0;
    std::uint64_t Seed = 0;
};

// Plays the game in a window (SDL2 + OpenGL ES 3). The game content must be registered and the
// data folder chosen already. Returns the process exit code: 0 after the window was closed or the
// frames ran, 1 when the window or the screenshot could not be made (the log says why).
int RunWindow(const WindowOptions& options);
