#pragma once

#include <cstdint>
#include <functional>
#include <string>

// What the window showed of the race: the steps run of those recorded, where the rebuild first
// parted from the recording (-1: never) and the outcome when the window closed.
struct ReplayWindowResult {
    int Steps = 0;
    int StepsRun = 0;
    int DivergedStep = -1;
    int DivergedSecond = -1;
    int Place = 0;
    bool Fell = false;
};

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
    // Tests: every shown frame this long, unpaced (0: the clock's); the speed to start at; close
    // once the last step was shown; called before each shown frame takes its events; filled in
    // when the window closes.
    float FixedFrameTime = 0;
    float Speed = 1;
    bool CloseAtEnd = false;
    std::function<void(int shown)> BeforeFrame;
    ReplayWindowResult* Result = nullptr;
};

// Plays a replay in a window, rebuilt as `replay --headless` rebuilds it, in a scratch data folder
// (the player's own files are never touched): Space pauses and resumes, Right steps one frame
// while paused, Up and Down double and halve the speed (1/4 to 8 times); the keys are shown at the
// top. The viewer's keys, mouse and fingers never reach the race, which gets the recorded input
// only. The exit code: 0 when the window closed or the screenshot was written, 1 with one line on
// the log when the file or the window cannot be used.
int RunReplayWindow(const ReplayWindowOptions& options);
