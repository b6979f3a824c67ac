#pragma once

#include <cstdint>
#include <string>

struct ReplayWindowOptions {
    std::string File;
    std::string AssetsDir;
    std::uint64_t DataHash = 0;
    // Write the shown frame here as PNG once Frame steps have run, paused there, and exit (empty:
    // watch until the window closes).
    std::string Screenshot;
    int Frame = 0;
    // Quarter turns of the view round the tower at the start.
    int Turn = 0;
    int Width = 0;
    int Height = 0;
    // The window's frame rate (30 or 60), and the frames to show before closing (negative: until
    // the window closes); the frame times are logged at the end.
    int Fps = 30;
    int Frames = -1;
};

// Plays a replay in a window, rebuilt as `replay --headless` rebuilds it, in a scratch data folder
// (the player's own files are never touched): Space pauses and resumes, Right steps one frame
// while paused, Up and Down double and halve the speed (1/4 to 8 times); the keys are shown at the
// top. The exit code: 0 when the window closed or the screenshot was written, 1 with one line on
// the log when the file or the window cannot be used.
int RunReplayWindow(const ReplayWindowOptions& options);
