#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/FreeLook.h"

// What the window showed of the race: the steps run of those recorded, where the rebuild first
// parted from the recording (-1: never) and the outcome when the window closed.
struct ReplayWindowResult {
    int Steps = 0;
    int StepsRun = 0;
    int DivergedStep = -1;
    int DivergedSecond = -1;
    int Place = 0;
    bool Fell = false;
    // The viewer's look round the tower then.
    FreeLook View;
};

struct ReplayWindowOptions {
    std::string File;
    std::string AssetsDir;
    std::uint64_t DataHash = 0;
    // Write the shown frame here as PNG once Frame steps have run, paused there, and exit (empty:
    // watch until the window closes).
    std::string Screenshot;
    int Frame = 0;
    // The view at the start: quarter turns round the tower, then degrees more round it, degrees
    // raised (negative: lowered) and times as far (see FreeLook).
    int Turn = 0;
    float Yaw = 0;
    float Raise = 0;
    float Zoom = 1;
    // The window's size (0: the size a window's race was played at, or the game's own).
    int Width = 0;
    int Height = 0;
    // The window's frame rate (30 or 60), and the frames to show before closing (negative: until
    // the window closes); the frame times and the race time shown are logged at the end.
    int Fps = 30;
    int Frames = -1;
    // Tests: every shown frame this long, unpaced (0: the clock's); the speed to start at; close
    // once the last step was shown; called before each shown frame takes its events (with the
    // view as the last frame left it); filled in when the window closes.
    float FixedFrameTime = 0;
    float Speed = 1;
    bool CloseAtEnd = false;
    std::function<void(int shown, const FreeLook& view)> BeforeFrame;
    ReplayWindowResult* Result = nullptr;
};

// Plays a replay in a window, rebuilt as `replay --headless` rebuilds it, in a scratch data folder
// (the player's own files are never touched): Space pauses and resumes, Right steps one frame
// while paused, Up and Down double and halve the speed (1/4 to 8 times; at 1 the race goes at the
// pace of its recorded frame times, whatever the window's frame rate); a drag with the mouse or
// one finger turns the view round the tower and raises or lowers it, the wheel, a pinch, +/- and
// PageUp/PageDown bring it nearer or farther, Left turns it a quarter and C goes back to the race's
// camera; the keys are shown on the screen. The viewer's keys, mouse and fingers never reach the
// race, which gets the recorded input only, and its camera is the race's again before every step. The exit
// code: 0 when the window closed or the screenshot was written, 1 with one line on the log when the file or
// the window cannot be used.
int RunReplayWindow(const ReplayWindowOptions& options);
