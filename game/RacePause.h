#pragma once

// The race frozen for the player: while paused the scene's clock stands (time scale 0), so
// characters, bots, physics, animations, frame routines, the countdown and the camera stand with
// it, and no movement request is taken. The timers keep their own pause rule on unscaled time.
// Process-wide, main thread only.
class RacePause {
public:
    static bool IsPaused() { return _paused; }
    static void Pause();
    static void Resume();
    // Back to a running clock (tests, a new process).
    static void Reset();

private:
    static inline bool _paused = false;
};
