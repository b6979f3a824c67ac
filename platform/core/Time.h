#pragma once

// Frame clock of the running scene. Seconds throughout. Read by every component; advanced only
// by the frame loop. Inside a fixed step DeltaTime reads the fixed step.
class Time {
public:
    static float DeltaTime() { return _inFixedStep ? _fixedDeltaTime : _deltaTime; }
    static float UnscaledDeltaTime() { return _unscaledDeltaTime; }
    static float FixedDeltaTime() { return _fixedDeltaTime; }
    // Scaled time since the process's first frame.
    static double TimeSinceStartup() { return _time; }
    // Unscaled time since the process's first frame.
    static double UnscaledTime() { return _unscaledTime; }
    // Scaled time since the current scene was loaded.
    static float TimeSinceLevelLoad() { return static_cast<float>(_time - _levelLoadTime); }
    static int FrameCount() { return _frameCount; }
    static float TimeScale() { return _timeScale; }
    static void SetTimeScale(float scale) { _timeScale = scale < 0 ? 0 : scale; }
    // Frames per second the loop aims for; -1 means as fast as the platform allows.
    static int TargetFrameRate() { return _targetFrameRate; }
    static void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }
    // Longest frame the clock accepts: a stall is not simulated as one huge step.
    static constexpr float MaximumDeltaTime = 1.0f / 3.0f;
    // Longest gameplay step, 0 for none: the frame loop then runs a longer frame as equal steps no
    // longer than this, so a slow machine plays the same game as a fast one.
    static float MaximumStepTime() { return _maximumStepTime; }
    static void SetMaximumStepTime(float seconds) { _maximumStepTime = seconds > 0 ? seconds : 0; }
    // Frame times are floats: fifty frames of 1/50 s add up to a hair under one second. A moment
    // this close counts as reached, so timed waits and clip events do not slip by a frame.
    static constexpr double ReachTolerance = 1e-5;

    // Frame loop only.
    static void BeginFrame(float unscaledDeltaTime);
    static void BeginFixedStep();
    static void EndFixedStep();
    static void MarkLevelLoaded() { _levelLoadTime = _time; }
    // Back to the state of a fresh process (tests).
    static void Reset();

private:
    static inline float _deltaTime = 0;
    static inline float _unscaledDeltaTime = 0;
    static inline float _fixedDeltaTime = 0.02f;
    static inline double _time = 0;
    static inline double _unscaledTime = 0;
    static inline double _levelLoadTime = 0;
    static inline int _frameCount = 0;
    static inline float _timeScale = 1;
    static inline int _targetFrameRate = -1;
    static inline float _maximumStepTime = 0;
    static inline bool _inFixedStep = false;
};
