#pragma once

#include <functional>

#include "platform/backend/Backend.h"

// No window, no devices: frames of a fixed length, 1 / Time::TargetFrameRate seconds (1/60 when
// no rate is set). Tests drive it frame by frame; `rungway sim` runs it at full speed.
class HeadlessBackend : public Backend {
public:
    // With realTime the loop sleeps to keep the frame rate, for a person watching the log.
    explicit HeadlessBackend(bool realTime = false) : _realTime(realTime) {}

    bool Init() override { return true; }
    bool PollInput(Scene& scene) override;
    float FrameTime() override;
    void Present(Scene& scene) override;
    void Shutdown() override {}

    // Asks the loop to stop before the next frame.
    void RequestQuit() { _quit = true; }
    // Called at the start of every frame's input stage (tests script input through it).
    void SetInputScript(std::function<void(Scene&)> script) { _inputScript = std::move(script); }
    // Queues an app pause (true) or resume (false) for the next frame's input stage.
    void QueueApplicationPause(bool paused);
    // Frames of this length from now on (a replay's recorded times); 0: 1 / the target rate again.
    void SetFrameTime(float seconds) { _frameTime = seconds > 0 ? seconds : 0; }

private:
    bool _realTime;
    bool _quit = false;
    int _pendingPause = -1;
    float _frameTime = 0;
    double _nextFrameAt = 0;
    std::function<void(Scene&)> _inputScript;
};

// A scene driven frame by frame with a fixed frame time. For tests.
class HeadlessLoop {
public:
    explicit HeadlessLoop(Scene& scene) : _scene(scene) {}

    void Step() { RunFrames(_backend, _scene, 1); }
    void Run(int frames) { RunFrames(_backend, _scene, frames); }
    // Runs frames until at least seconds of frame time have passed.
    void RunSeconds(float seconds);
    HeadlessBackend& GetBackend() { return _backend; }

private:
    Scene& _scene;
    HeadlessBackend _backend;
};
