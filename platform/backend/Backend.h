#pragma once

class Scene;

// The entry points every backend offers; the app chooses one and drives the frame loop with it.
class Backend {
public:
    virtual ~Backend() = default;
    // false when the backend cannot start; it has then said why on the log.
    virtual bool Init() = 0;
    // Feeds the frame's input and app events to scene; false when the user asked to quit.
    virtual bool PollInput(Scene& scene) = 0;
    // Unscaled length of the next frame in seconds.
    virtual float FrameTime() = 0;
    // Shows the frame (and paces the loop where the backend wants to).
    virtual void Present(Scene& scene) = 0;
    virtual void Shutdown() = 0;
};

// Runs frames until PollInput asks to quit or maxFrames frames have run (maxFrames < 0: no limit).
// Returns the number of frames run.
int RunFrames(Backend& backend, Scene& scene, int maxFrames);
