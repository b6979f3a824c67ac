/*
 * Runs the frame loop without a window: PollInput delivers a queued pause, then runs the input
 * script, and Present sleeps only in real-time mode. FrameTime gives the length set by
 * SetFrameTime, or one frame of the target rate.
 */
#include "platform/backend/headless/HeadlessBackend.h"

#include <chrono>
#include <thread>

#include "platform/core/Time.h"
#include "platform/scene/Scene.h"

bool HeadlessBackend::PollInput(Scene& scene) {
    if (_quit) {
        return false;
    }
    if (_pendingPause >= 0) {
        const bool paused = _pendingPause == 1;
        _pendingPause = -1;
        scene.SendApplicationPause(paused);
    }
    if (_inputScript) {
        _inputScript(scene);
    }
    // Read again because the script may have called RequestQuit; that frame is then not run.
    return !_quit;
}

float HeadlessBackend::FrameTime() {
    if (_frameTime > 0) {
        return _frameTime;
    }
    const int fps = Time::TargetFrameRate();
    return fps > 0 ? 1.0f / static_cast<float>(fps) : 1.0f / 60.0f;
}

void HeadlessBackend::Present(Scene&) {
    if (!_realTime) {
        return;
    }
    using Clock = std::chrono::steady_clock;
    // A schedule over a second behind restarts at now; a smaller lag is made up by frames that do
    // not sleep.
    const double now = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
    // As the window's loop: the frame that starts the schedule has had its time and does not wait.
    _nextFrameAt = _nextFrameAt > now - 1.0 ? _nextFrameAt + FrameTime() : now;
    if (_nextFrameAt > now) {
        std::this_thread::sleep_for(std::chrono::duration<double>(_nextFrameAt - now));
    }
}

void HeadlessBackend::QueueApplicationPause(bool paused) {
    _pendingPause = paused ? 1 : 0;
}

void HeadlessLoop::RunSeconds(float seconds) {
    // A part frame counts as a whole one: at 60 frames a second 0.11 s is 6.6 frames, so 7 run.
    const int frames = static_cast<int>(seconds / _backend.FrameTime() + 0.999f);
    Run(frames);
}
