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

// How many equal gameplay steps a frame of frameTime seconds runs as: the clamped frame time over
// Time::MaximumStepTime(), rounded up (1 for a frame no longer than a step, or with no limit set).
int GameplaySteps(float frameTime);
// Runs one frame of the backend as GameplaySteps(frameTime) scene frames of equal length; the
// frame's key and pointer presses reach the first step only.
void RunGameplaySteps(Scene& scene, float frameTime);

// Runs frames until PollInput asks to quit or maxFrames frames have run (maxFrames < 0: no limit).
// Returns the number of frames run. Each frame is RunGameplaySteps, then Present.
int RunFrames(Backend& backend, Scene& scene, int maxFrames);
